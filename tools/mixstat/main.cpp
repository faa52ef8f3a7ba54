// stompwalk-mixstat MIX.wav [CLIPDIR]: measures a captured mix (16-bit PCM WAV): its length, peak, the
// samples at full scale, the longest stretch of digital silence; with CLIPDIR, the RMS level of every clip
// in it (Ogg Vorbis or WAV, decoded by SDL_mixer on SDL's dummy driver), and their spread over the crush
// clips.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Samples are interleaved: sample c of frame f sits at f * channels + c, so one second holds rate
// * channels entries.
struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// Little-endian read; the caller makes sure that at + 3 is inside b. Each char passes through
// uint8_t because a signed char of 0x80 or more would smear ones over the higher bytes. The bytes
// 44 AC 00 00 give 0xAC44, or 44100.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// Walks the RIFF chunks and returns at the first "data" chunk; on failure the result is empty and
// error says why.
std::optional<Wav> Read(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = path.string() + ": not a WAV file";
        return std::nullopt;
    }
    Wav wav;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        std::size_t size = U32(b, at + 4);
        at += 8;
        // The declared size is cut to the bytes that are left, so a truncated file yields the
        // samples it has. This needs at to be past the 8-byte chunk header already.
        size = std::min(size, b.size() - at);
        if (id == "fmt " && size >= 16) {
            wav.channels = static_cast<std::uint8_t>(b[at + 2]) | static_cast<std::uint8_t>(b[at + 3]) << 8;
            wav.rate = static_cast<int>(U32(b, at + 4));
            bits = static_cast<std::uint8_t>(b[at + 14]) | static_cast<std::uint8_t>(b[at + 15]) << 8;
        } else if (id == "data") {
            // bits is still 0 if no usable "fmt " chunk came first, so that order is required.
            // Refusing zero channels here lets main divide by the count.
            if (bits != 16 || wav.channels < 1) {
                error = path.string() + ": not 16-bit PCM";
                return std::nullopt;
            }
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at + 2 * i]) |
                                                           static_cast<std::uint8_t>(b[at + 2 * i + 1]) << 8);
            return wav;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at += size + (size & 1);
    }
    error = path.string() + ": no data";
    return std::nullopt;
}

// Amplitude ratio to decibels: 1.0 gives 0, 0.5 about -6.02, and silence minus infinity.
double Db(double v) {
    return v > 0.0 ? 20.0 * std::log10(v) : -std::numeric_limits<double>::infinity();
}

// All channels are pooled into one level. A constant 16384 has a ratio of 0.5 to full scale, so
// about -6 dBFS; an empty clip gives minus infinity instead of 0 / 0.
double RmsDb(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? -INFINITY : Db(std::sqrt(sum / static_cast<double>(s.size())) / 32768.0);
}

// A clip as the mixer holds it, or nothing when it cannot read it.
std::optional<std::vector<std::int16_t>> Decode(const std::filesystem::path& path) {
    // The mixer converts to the format it was opened with, so main must have opened it as 16-bit
    // before this call.
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) return std::nullopt;
    // alen counts bytes, not samples. The data is copied out because the chunk is freed before
    // returning.
    std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    return samples;
}

// The clips the items play when crushed.
const std::set<std::string> kCrushClips = {
    "balloon",      "basketball", "bread",      "can",   "cup",    "color",    "color back", "colorball",
    "duck-octopus", "egg",        "milk",       "honey", "hotdog", "keyboard", "piano",      "magic cube",
    "orange",       "piggybank",  "plant cube", "roach", "sushi",  "diamond",  "lighter"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MIX.wav [CLIPDIR]\n", argv[0]);
        return 2;
    }
    std::string error;
    const std::optional<Wav> mix = Read(argv[1], error);
    if (!mix) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto ch = static_cast<std::size_t>(mix->channels);
    const std::size_t frames = mix->samples.size() / ch;
    int peak = 0;
    std::size_t fullScale = 0, run = 0, longest = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        bool silent = true;
        for (std::size_t c = 0; c < ch; ++c) {
            // Held as int, so that the absolute value of -32768 fits.
            const int v = mix->samples[f * ch + c];
            peak = std::max(peak, std::abs(v));
            // Counted per channel: a stereo frame with both sides at the limit adds two.
            if (v >= 32767 || v <= -32767) ++fullScale;
            if (v != 0) silent = false;
        }
        // A frame is silent only if every channel is exactly zero; one nonzero sample restarts the
        // run.
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const double rate = mix->rate;
    std::printf(
        "mix: %.1f s, peak %.2f dBFS, %zu samples at full scale, RMS %.1f dBFS, longest silence %.2f s\n",
        static_cast<double>(frames) / rate, Db(peak / 32768.0), fullScale, RmsDb(mix->samples),
        static_cast<double>(longest) / rate);
    // Without CLIPDIR, SDL is never started.
    if (argc < 3) return 0;

    // Must be set before SDL_Init, which picks the driver; no sound device is needed then.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "cannot open the mixer: %s\n", SDL_GetError());
        return 1;
    }
    // Sorted by name, so the listing does not depend on directory order.
    std::map<std::string, double> rms;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
        const auto ext = entry.path().extension();
        if (ext != ".wav" && ext != ".ogg") continue;
        const std::optional<std::vector<std::int16_t>> clip = Decode(entry.path());
        if (!clip) {
            std::fprintf(stderr, "%s: %s\n", entry.path().string().c_str(), Mix_GetError());
            // An undecodable clip is reported and skipped, without changing the exit status.
            continue;
        }
        rms[entry.path().stem().string()] = RmsDb(*clip);
    }
    Mix_CloseAudio();
    SDL_Quit();
    // The range starts inverted, so the first crush clip sets both ends; lo stays above hi when
    // there was none, and the summary is left out.
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& [name, db] : rms) {
        const bool crush = kCrushClips.count(name) > 0;
        std::printf("  %-14s RMS %6.1f dBFS%s\n", name.c_str(), db, crush ? "" : "  (not a crush)");
        if (!crush) continue;
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    if (lo <= hi) std::printf("crush clips: RMS %.1f to %.1f dBFS (a spread of %.1f dB)\n", lo, hi, hi - lo);
    return 0;
}
