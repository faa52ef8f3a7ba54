#include "engine/audio/audio_clip.h"

#include <string_view>

#include "engine/core/files.h"

namespace engine {

namespace {

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint64_t U64(const unsigned char* p) {
    return static_cast<std::uint64_t>(U32(p)) | static_cast<std::uint64_t>(U32(p + 4)) << 32;
}

std::optional<AudioClip> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// The limits every clip is held to, whatever its file.
std::optional<AudioClip> Checked(AudioClip clip, std::uint32_t rate, std::string* error) {
    if (clip.channels < 1 || clip.channels > AudioClip::kMaxChannels || rate < AudioClip::kMinFrequency ||
        rate > AudioClip::kMaxFrequency)
        return Fail(error, "an unusable channel count or rate");
    clip.frequency = static_cast<int>(rate);
    if (clip.frames > static_cast<std::int64_t>(AudioClip::kMaxSeconds) * clip.frequency)
        return Fail(error, "longer than " + std::to_string(AudioClip::kMaxSeconds) + " seconds");
    clip.length = static_cast<float>(static_cast<double>(clip.frames) / clip.frequency);
    return clip;
}

}  // namespace

std::optional<AudioClip> AudioClip::ParseWav(std::string& bytes, std::string* error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return Fail(error, "not a RIFF/WAVE file");

    AudioClip clip;
    int blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    for (;;) {
        if (size - at < 8) return Fail(error, "no \"data\" chunk");
        const std::string_view id(bytes.data() + at, 4);
        const std::uint32_t chunk = U32(data + at + 4);
        at += 8;
        const std::size_t available = size - at;
        if (id == "fmt ") {
            if (chunk < 16) return Fail(error, "\"fmt \" chunk too short");
            if (available < chunk) return Fail(error, "\"fmt \" chunk cut short");
            const unsigned char* fmt = data + at;
            std::uint16_t format = U16(fmt);
            if (format == 0xFFFE) {
                // Extensible: the real format is the first two bytes of the sub-format.
                if (chunk < 40) return Fail(error, "extensible \"fmt \" chunk too short");
                format = U16(fmt + 24);
            }
            // 1 PCM, 3 IEEE float.
            if (format != 1 && format != 3)
                return Fail(error, "unsupported sample format " + std::to_string(format));
            clip.channels = U16(fmt + 2);
            const std::uint32_t rate = U32(fmt + 4);
            blockAlign = U16(fmt + 12);
            clip.bitsPerSample = U16(fmt + 14);
            const bool sampleSize = format == 1 ? clip.bitsPerSample == 8 || clip.bitsPerSample == 16 ||
                                                      clip.bitsPerSample == 24 || clip.bitsPerSample == 32
                                                : clip.bitsPerSample == 32 || clip.bitsPerSample == 64;
            // The mixer converts every clip to its own rate and layout at load: a rate far from it, or a
            // clip of hours, would take a multiple of the file's size in memory.
            if (clip.channels < 1 || clip.channels > kMaxChannels || rate < kMinFrequency ||
                rate > kMaxFrequency || !sampleSize || blockAlign != clip.channels * clip.bitsPerSample / 8)
                return Fail(error, "\"fmt \" chunk has an unusable channel count, rate or sample size");
            clip.frequency = static_cast<int>(rate);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return Fail(error, "\"data\" comes before \"fmt \"");
            // A truncated file plays what it holds: the chunk is cut to it, so the mixer reserves no more.
            std::uint32_t held = chunk;
            if (available < chunk) {
                held =
                    static_cast<std::uint32_t>(available - available % static_cast<std::size_t>(blockAlign));
                for (int i = 0; i < 4; ++i)
                    bytes[at - 4 + static_cast<std::size_t>(i)] = static_cast<char>(held >> (8 * i) & 0xFF);
            }
            clip.frames = held / static_cast<std::uint32_t>(blockAlign);
            if (clip.frames > static_cast<std::int64_t>(kMaxSeconds) * clip.frequency)
                return Fail(error, "longer than " + std::to_string(kMaxSeconds) + " seconds");
            clip.length = static_cast<float>(static_cast<double>(clip.frames) / clip.frequency);
            return clip;
        }
        // Chunks are padded to an even size.
        const std::uint64_t skip = static_cast<std::uint64_t>(chunk) + (chunk & 1);
        if (skip > available) return Fail(error, "no \"data\" chunk");
        at += static_cast<std::size_t>(skip);
    }
}

std::optional<AudioClip> AudioClip::ParseOgg(const std::string& bytes, std::string* error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    AudioClip clip;
    std::uint32_t rate = 0;
    std::uint32_t serial = 0;
    std::int64_t last = -1;
    std::size_t at = 0;
    // Page by page: "OggS", version, flags, the sample position after the page, the stream's serial, the
    // page's number and checksum, then the segment table and the segments.
    while (size - at >= 27 && bytes.compare(at, 4, "OggS") == 0) {
        const unsigned char* page = data + at;
        const std::size_t segments = page[26];
        if (size - at < 27 + segments) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += page[27 + i];
        if (size - at - 27 - segments < body) break;
        const unsigned char* packet = page + 27 + segments;
        if (at == 0) {
            // The identification header: 1, "vorbis", version 0, channels, rate.
            if (body < 30 || packet[0] != 1 ||
                std::string_view(reinterpret_cast<const char*>(packet) + 1, 6) != "vorbis" ||
                U32(packet + 7) != 0)
                return Fail(error, "an Ogg file without a Vorbis stream");
            clip.channels = packet[11];
            rate = U32(packet + 12);
            serial = U32(page + 14);
        } else if (U32(page + 14) == serial && U64(page + 6) != ~std::uint64_t{0}) {
            // A position of all ones marks a page on which no packet ends.
            last = static_cast<std::int64_t>(U64(page + 6) & 0x7FFFFFFFFFFFFFFFull);
        }
        at += 27 + segments + body;
    }
    if (at == 0) return Fail(error, "not an Ogg file");
    if (last < 0) return Fail(error, "an Ogg file without sound");
    clip.frames = last;
    clip.bitsPerSample = 16;
    return Checked(clip, rate, error);
}

std::optional<std::string> AudioClip::ReadFile(const std::filesystem::path& path, AudioClip& clip,
                                               std::string* error) {
    // Files::ReadFile opens only a regular file (or one link to one) of bounded size: a FIFO or a device
    // in a clip's place would block the stream or never end.
    std::optional<std::string> bytes = Files::ReadFile(path, error);
    if (!bytes) return std::nullopt;
    std::optional<AudioClip> parsed =
        bytes->compare(0, 4, "OggS") == 0 ? ParseOgg(*bytes, error) : ParseWav(*bytes, error);
    if (!parsed) return std::nullopt;
    clip = std::move(*parsed);
    clip.path = path;
    return bytes;
}

std::optional<AudioClip> AudioClip::Read(const std::filesystem::path& path, std::string* error) {
    AudioClip clip;
    if (!ReadFile(path, clip, error)) return std::nullopt;
    return clip;
}

}  // namespace engine
