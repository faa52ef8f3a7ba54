#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A sound loaded by name from <assets>/Audio/<name>.wav. The clip is its description; the samples, when a
// real device plays it, belong to that device.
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

    // Reads the header of a PCM or float WAV file (the RIFF chunks up to the start of "data"); the samples
    // are not read. Returns nullopt with `error` set when the file is missing or not such a WAV.
    static std::optional<AudioClip> ReadWav(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
