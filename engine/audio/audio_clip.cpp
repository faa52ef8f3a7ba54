#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <fstream>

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

std::optional<AudioClip> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<AudioClip> AudioClip::ReadWav(const std::filesystem::path& path, std::string* error) {
    // Only a regular file (or one link to one) is opened: a FIFO or a device in a clip's place would block
    // the stream or never end. The mixer opens the same path once this has accepted it.
    std::string why;
    const std::filesystem::path real = Files::ResolveOnce(path, &why);
    if (real.empty()) return Fail(error, why);
    std::error_code kind;
    if (!std::filesystem::is_regular_file(real, kind)) return Fail(error, "not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    std::error_code ec;
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    if (ec) return Fail(error, "cannot read the file size");

    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::string(riff, riff + 4) != "RIFF" ||
        std::string(riff + 8, riff + 12) != "WAVE")
        return Fail(error, "not a RIFF/WAVE file");

    AudioClip clip;
    clip.path = path;
    int blockAlign = 0;
    bool haveFormat = false;
    for (;;) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return Fail(error, "no \"data\" chunk");
        const std::string id(head, head + 4);
        const std::uint32_t size = U32(head + 4);
        if (id == "fmt ") {
            if (size < 16) return Fail(error, "\"fmt \" chunk too short");
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), sizeof fmt))
                return Fail(error, "\"fmt \" chunk cut short");
            const std::uint16_t format = U16(fmt);
            // 1 PCM, 3 IEEE float, 0xFFFE extensible (which carries one of those).
            if (format != 1 && format != 3 && format != 0xFFFE)
                return Fail(error, "unsupported sample format " + std::to_string(format));
            clip.channels = U16(fmt + 2);
            clip.frequency = static_cast<int>(U32(fmt + 4));
            blockAlign = U16(fmt + 12);
            clip.bitsPerSample = U16(fmt + 14);
            if (clip.channels <= 0 || clip.frequency <= 0 || blockAlign <= 0)
                return Fail(error, "\"fmt \" chunk has no channels, rate or frame size");
            haveFormat = true;
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return Fail(error, "\"data\" comes before \"fmt \"");
            // A truncated file plays what it holds.
            const std::int64_t available = fileSize - static_cast<std::int64_t>(in.tellg());
            const std::int64_t bytes = std::min<std::int64_t>(size, std::max<std::int64_t>(available, 0));
            clip.frames = bytes / blockAlign;
            clip.length = static_cast<float>(static_cast<double>(clip.frames) / clip.frequency);
            return clip;
        } else {
            // Chunks are padded to an even size.
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
}

}  // namespace engine
