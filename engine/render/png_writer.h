#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pixels (top row first) as a PNG, without alpha (an opaque picture) unless `alpha`. The
// file is written next to its place and renamed over it, so a failed write leaves no half picture; only a
// new name or a regular file is replaced (Files::RefuseOutputPath).
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error, bool alpha = false);

}  // namespace engine
