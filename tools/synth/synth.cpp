/*
 * Sums layers of tone and noise into a sample buffer, reshapes the whole and writes it as WAV.
 * Tone and NoiseBurst do the adding, with a shared envelope and end fade; Bell is built on Tone,
 * and Crackle on NoiseBurst. The random layers advance one Noise state, so their order decides
 * what each of them sounds like. Room, FoldInto, Loudness and Finish rewrite the buffer in place
 * and affect only what was added before them.
 */
#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Phase counts cycles, not radians, and only its fraction matters: 2.25 gives the same as 0.25.
// The triangle starts at its top, 1 at phase 0 and -1 at 0.5.
double Osc(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Triangle:
            return 4.0 * std::abs(p - 0.5) - 1.0;
        case Wave::Square:
            return p < 0.5 ? 1.0 : -1.0;
        case Wave::Saw:
            return 2.0 * p - 1.0;
    }
    return 0.0;
}

// The decay runs from t = 0, not from the end of the attack, so a slow attack lowers the peak:
// with attack equal to tau it reaches only about 0.37. An attack of 0 starts at full level.
double Envelope(double t, double attack, double tau) {
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / tau);
}

// The last 3 ms of a layer fade to nothing, so that a layer cut off while still sounding does not click.
double Tail(double t, double dur) {
    // A layer shorter than 3 ms never reaches full level: at 1 ms long it starts at a third.
    return std::clamp((dur - t) / 0.003, 0.0, 1.0);
}

// Truncates to a whole sample, so 0.005 s is 220. Negative times become 0, which moves an early
// layer to the start of the buffer.
size_t IndexOf(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

// Lowest byte first whatever the host's byte order: 0x1234 in 2 bytes is written as 34 12.
void PutLE(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

double Noise::Uniform() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The top 53 bits over 2^53 fit a double exactly, so the result cannot round up to 1. The
    // multiplication shapes the output only and is not fed back into the state.
    return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

float Noise::White() {
    return static_cast<float>(Uniform() * 2.0 - 1.0);
}

// The unsigned char keeps bytes above 127 from being sign-extended where char is signed. Changing
// either constant changes the noise of the clips and the serials of their Ogg streams.
std::uint64_t SeedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The clamp tops out at 19845 Hz, short of half the sample rate, where the tangent blows up. The
// two ic members carry the state from sample to sample, so each signal needs a Filter of its own.
float Filter::Process(float x, double cutoffHz) {
    const double g = std::tan(std::numbers::pi * std::clamp(cutoffHz, 10.0, kRate * 0.45) / kRate);
    const double a1 = 1.0 / (1.0 + g * (g + k_));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case Mode::LowPass:
            return static_cast<float>(v2);
        case Mode::BandPass:
            return static_cast<float>(v1);
        case Mode::HighPass:
            // The high-pass is what remains of the input once the damped band and the low-pass are
            // taken out.
            return static_cast<float>(x - k_ * v1 - v2);
    }
    return 0.0f;
}

// The glide is even in pitch: from 400 to 100 Hz it passes 200 Hz halfway. Both frequencies must
// be non-zero and of one sign, since their ratio is raised to a power.
void Sound::Tone(double start, double dur, double f0, double f1, float amp, double attack, double tau,
                 Wave wave, double vibratoHz, double vibratoDepth) {
    const size_t first = IndexOf(start);
    const size_t n = IndexOf(dur);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = f0 * std::pow(f1 / f0, t / dur);
        if (vibratoHz > 0.0) f *= 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        // Phase is accumulated step by step, so a changing frequency bends the wave without a
        // jump.
        phase += f / kRate;
        Add(first + i, static_cast<float>(amp * Envelope(t, attack, tau) * Tail(t, dur) * Osc(wave, phase)));
    }
}

void Sound::Bell(double start, double dur, double f, float amp, double tau, const std::vector<double>& ratios,
                 const std::vector<double>& gains) {
    for (size_t p = 0; p < ratios.size(); ++p) {
        // Partials without a gain of their own fall back to 1, 1/2, 1/3 and so on by position.
        const double gain = p < gains.size() ? gains[p] : 1.0 / static_cast<double>(p + 1);
        // Higher partials die away sooner, which is most of what makes a struck sound.
        Tone(start, dur, f * ratios[p], f * ratios[p], static_cast<float>(amp * gain), 0.001,
             tau / ratios[p]);
    }
}

void Sound::NoiseBurst(Noise& noise, double start, double dur, float amp, double attack, double tau,
                       Filter::Mode mode, double f0, double f1, double q) {
    Filter filter(mode, q);
    const size_t first = IndexOf(start);
    const size_t n = IndexOf(dur);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = f0 * std::pow(f1 / f0, t / dur);
        // Noise is drawn even for samples past the buffer's end, so the number of draws depends on
        // `dur` and not on where the burst sits.
        Add(first + i, static_cast<float>(amp * Envelope(t, attack, tau) * Tail(t, dur)) *
                           filter.Process(noise.White(), cutoff));
    }
}

void Sound::Crackle(Noise& noise, double start, double dur, int count, float amp, double centre, double q,
                    double clickTau) {
    // Clicks are drawn one after another, so raising `count` leaves the earlier ones unchanged.
    // Each lasts eight time constants, down to about 0.0003 of its level; one that starts late
    // runs past `dur`.
    for (int c = 0; c < count; ++c) {
        const double at = start + noise.Uniform() * dur;
        const float level = amp * static_cast<float>(0.4 + 0.6 * noise.Uniform());
        const double pitch = centre * (0.7 + 0.6 * noise.Uniform());
        NoiseBurst(noise, at, clickTau * 8.0, level, 0.0, clickTau, Filter::Mode::BandPass, pitch, pitch, q);
    }
}

namespace {

// A feedback comb with a one-pole damper in its loop, and a Schroeder allpass.
class Comb {
  public:
    Comb(size_t delay, double feedback, double damp) : line_(delay, 0.0f), feedback_(feedback), damp_(damp) {}
    float Process(float x) {
        // Read before it is overwritten, so an input returns exactly one line length later.
        const float out = line_[pos_];
        // Smoothing inside the loop makes the high frequencies lose more on each trip than the low
        // ones.
        low_ = static_cast<float>(out * (1.0 - damp_) + low_ * damp_);
        line_[pos_] = x + static_cast<float>(feedback_) * low_;
        pos_ = (pos_ + 1) % line_.size();
        return out;
    }

  private:
    std::vector<float> line_;
    size_t pos_ = 0;
    double feedback_, damp_;
    float low_ = 0.0f;
};

class Allpass {
  public:
    explicit Allpass(size_t delay) : line_(delay, 0.0f) {}
    float Process(float x) {
        const float held = line_[pos_];
        // A single 1 comes out as -0.5 at once, then 1, 0.5, 0.25 at each further line length.
        const float out = held - 0.5f * x;
        line_[pos_] = x + 0.5f * held;
        pos_ = (pos_ + 1) % line_.size();
        return out;
    }

  private:
    std::vector<float> line_;
    size_t pos_ = 0;
};

}  // namespace

void Sound::Room(double decay, float wet, double size) {
    // Delays a few hundredths of a second apart and prime-ish to each other, so the echoes do not pile up
    // into a pitch; each comb's feedback gives a 60 dB fall over `decay`.
    const double delays[] = {0.0297, 0.0371, 0.0411, 0.0437};
    std::vector<Comb> combs;
    for (double d : delays) {
        const double seconds = d * size;
        // With a size of 1 and a decay of 0.35 s the first comb feeds back about 0.56. The minimum
        // of 1 keeps the line non-empty, as its length is a divisor in Process.
        combs.emplace_back(std::max<size_t>(1, IndexOf(seconds)), std::pow(0.001, seconds / decay), 0.3);
    }
    Allpass a1(IndexOf(0.005 * size) + 1), a2(IndexOf(0.0017 * size) + 1);
    for (float& v : samples_) {
        float sum = 0.0f;
        for (Comb& c : combs)
            sum += c.Process(v);
        // The combs hear the dry sample, before the echo is added. The buffer does not grow, so
        // echoes past its end are lost.
        v += wet * a2.Process(a1.Process(sum * 0.25f));
    }
}

void Sound::FoldInto(double seconds) {
    const size_t n = std::min(samples_.size(), IndexOf(seconds));
    // The modulo lets a tail longer than the loop wrap more than once: with n = 100, sample 250
    // lands on 50.
    for (size_t i = n; i < samples_.size(); ++i)
        samples_[(i - n) % n] += samples_[i];
    samples_.resize(n);
}

void Sound::Finish(float peak, double fadeSeconds) {
    float loudest = 0.0f;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    // A silent buffer is left alone, as there is no peak to divide by.
    if (loudest > 0.0f)
        for (float& s : samples_)
            s *= peak / loudest;
    // Fading after the scaling can leave the peak below `peak` if the loudest sample lies in the
    // fade. The last sample becomes exactly 0.
    const size_t fade = std::min(samples_.size(), IndexOf(fadeSeconds));
    for (size_t i = 0; i < fade; ++i)
        samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

// Ten times the log of the mean square equals twenty times the log of the RMS. The floor gives
// silence -200 dB, the same as an empty buffer.
double Sound::RmsDb() const {
    double sum = 0.0;
    for (float v : samples_)
        sum += static_cast<double>(v) * v;
    return samples_.empty() ? -200.0 : 10.0 * std::log10(std::max(1e-20, sum / samples_.size()));
}

void Sound::Loudness(double rmsDb, float ceiling) {
    // A gain, then a limiter whose gain falls ahead of a peak over 2 ms and recovers over 40 ms; the
    // limiter costs some level, so the pair is repeated until the level holds.
    const double fall = 1.0 - std::exp(-1.0 / (0.002 * kRate));
    const double rise = 1.0 - std::exp(-1.0 / (0.04 * kRate));
    std::vector<double> gain(samples_.size());
    for (int pass = 0; pass < 12 && !samples_.empty(); ++pass) {
        // A clip at -23 dB with a target of -17 is scaled by about 2.
        const double scale = std::pow(10.0, (rmsDb - RmsDb()) / 20.0);
        for (float& v : samples_)
            v = static_cast<float>(v * scale);
        for (size_t i = 0; i < samples_.size(); ++i) {
            const double a = std::abs(samples_[i]);
            gain[i] = a > ceiling ? ceiling / a : 1.0;
        }
        // Running backwards lowers the gain ahead of a peak; the forward run below then lets it
        // recover slowly. Both only ever lower a gain, so the ceiling holds.
        for (size_t i = samples_.size() - 1; i-- > 0;)
            gain[i] = std::min(gain[i], gain[i + 1] + (1.0 - gain[i + 1]) * fall);
        for (size_t i = 1; i < samples_.size(); ++i)
            gain[i] = std::min(gain[i], gain[i - 1] + (1.0 - gain[i - 1]) * rise);
        for (size_t i = 0; i < samples_.size(); ++i)
            samples_[i] = static_cast<float>(samples_[i] * gain[i]);
        // Measured after limiting, so whichever way the loop ends the buffer has been through the
        // limiter.
        if (std::abs(RmsDb() - rmsDb) < 0.1) break;
    }
}

bool WriteWav(const std::filesystem::path& path, const Sound& sound, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot open " + path.string() + " for writing";
        return false;
    }
    const auto& s = sound.samples();
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: one second has 88200 bytes of data
    // and gives 88236.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, kRate, 4);
    PutLE(out, kRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (float v : s) {
        // Scaling by 32767 lets +1 fit in 16 bits; -1 becomes -32767.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        PutLE(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)) & 0xFFFF, 2);
    }
    return Finish(out, path, error);
}

// Stream errors stick, so this one check also catches a failure in any earlier write, and the
// writers need not test each one.
bool Finish(std::ofstream& out, const std::filesystem::path& path, std::string* error) {
    out.flush();
    if (!out) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace synth
