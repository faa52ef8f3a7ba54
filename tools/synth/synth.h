#pragma once
// Building blocks of the sound synth: a mono buffer, oscillators, filtered noise, envelopes and the WAV
// writer. Every block adds into a buffer at a start time, so a clip is a short list of layers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

// Deterministic white noise (xorshift64*), seeded per clip.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    // Uniform in [-1, 1).
    float White();
    // Uniform in [0, 1).
    double Uniform();

  private:
    std::uint64_t state_;
};

// A seed from a clip name, so that each clip has its own noise and the output never changes.
std::uint64_t SeedOf(const std::string& name);

// A state-variable filter (trapezoidal integration: stable under fast cutoff sweeps).
class Filter {
  public:
    enum class Mode { LowPass, BandPass, HighPass };
    Filter(Mode mode, double q) : mode_(mode), k_(1.0 / q) {}
    float Process(float x, double cutoffHz);

  private:
    Mode mode_;
    double k_;
    double ic1_ = 0.0, ic2_ = 0.0;
};

enum class Wave { Sine, Triangle, Square, Saw };

class Sound {
  public:
    explicit Sound(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }
    double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

    // A tone gliding exponentially from `f0` to `f1` Hz over `dur`, with a linear attack and an exponential
    // decay of time constant `tau` (seconds).
    void Tone(double start, double dur, double f0, double f1, float amp, double attack, double tau,
              Wave wave = Wave::Sine, double vibratoHz = 0.0, double vibratoDepth = 0.0);
    // A struck bell or bar: partials at `ratios` of `f`, each decaying faster the higher it is.
    void Bell(double start, double dur, double f, float amp, double tau, const std::vector<double>& ratios,
              const std::vector<double>& gains);
    // Filtered noise with an attack and decay; the cutoff glides from `f0` to `f1`.
    void NoiseBurst(Noise& noise, double start, double dur, float amp, double attack, double tau,
                    Filter::Mode mode, double f0, double f1, double q);
    // `count` tiny band-passed clicks at random times within `dur`: cracks, crunches, crumbs.
    void Crackle(Noise& noise, double start, double dur, int count, float amp, double centre, double q,
                 double clickTau = 0.002);

    // A small room around what is in the buffer: a few damped echoes that die within about `decay`
    // seconds, mixed in at `wet`. Call it after the layers and before Finish.
    void Room(double decay = 0.35, float wet = 0.18f, double size = 1.0);
    // Adds the part of the buffer past `seconds` onto its start and cuts it there, so that a loop's tails
    // ring on into its next pass.
    void FoldInto(double seconds);

    // Scales the loudest sample to `peak` and fades the last `fade` seconds to silence.
    void Finish(float peak, double fade = 0.004);
    // Brings the clip's RMS level to `rmsDb` (dBFS over the whole clip) with no sample above `ceiling`: the
    // peaks a plain gain would push past it are held down by a smooth limiter, so that clips of different
    // shapes come out equally loud.
    void Loudness(double rmsDb, float ceiling);
    double RmsDb() const;

  private:
    void Add(size_t index, float v) {
        if (index < samples_.size()) samples_[index] += v;
    }
    std::vector<float> samples_;
};

// Writes 16-bit mono PCM at kRate. Returns false (with `error`) when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Sound& sound, std::string* error);
// The writers' end: flushes `out` (the file at `path`) and says whether everything reached it.
bool Finish(std::ofstream& out, const std::filesystem::path& path, std::string* error);

}  // namespace synth
