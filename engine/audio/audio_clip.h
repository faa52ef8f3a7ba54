#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A sound loaded by name from <assets>/Audio/<name>.ogg (Ogg Vorbis) or <name>.wav. The clip is its
// description; the samples, when a real device plays it, belong to that device.
struct AudioClip {
    std::string name;
    std::filesystem::path path;
    int frequency = 0;
    int channels = 0;
    int bitsPerSample = 0;
    // Sample frames (one sample per channel each).
    std::int64_t frames = 0;
    // Seconds.
    float length = 0.0f;

    // What a clip may be: the mixer holds each one converted to its own format for the whole run.
    static constexpr int kMaxChannels = 8;
    static constexpr std::uint32_t kMinFrequency = 4000;
    static constexpr std::uint32_t kMaxFrequency = 384000;
    static constexpr int kMaxSeconds = 600;

    // Reads the header of an Ogg Vorbis file or of a PCM or float WAV file (see ParseOgg and ParseWav).
    // Returns nullopt with `error` set when the file is missing, neither of those, or outside the limits
    // above.
    static std::optional<AudioClip> Read(const std::filesystem::path& path, std::string* error = nullptr);
    // The same, returning the file's bytes as the mixer should decode them.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path, AudioClip& clip,
                                               std::string* error = nullptr);
    // The header of a WAV file held in `bytes` (no path set). Every chunk up to "data" must lie within the
    // bytes; a "data" chunk that claims more than the file holds is cut to what it holds, in `bytes` too.
    static std::optional<AudioClip> ParseWav(std::string& bytes, std::string* error = nullptr);
    // The Vorbis stream of an Ogg file held in `bytes`: its rate and channels from the identification
    // header on the first page, its length from the last whole page's sample position. A file cut short
    // plays the pages it holds.
    static std::optional<AudioClip> ParseOgg(const std::string& bytes, std::string* error = nullptr);
};

}  // namespace engine
