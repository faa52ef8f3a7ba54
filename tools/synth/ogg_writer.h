#pragma once
// The clips as the game ships them: Ogg Vorbis, a tenth of the size of the samples, which SDL_mixer plays
// on the desktop and in the browser alike.
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/synth/synth.h"

namespace synth {

// Writes `sound` as mono Ogg Vorbis at `quality` (Vorbis's -0.1 to 1). The stream's serial is `serial`, so
// that the same clip gives the same file on every run.
bool WriteOgg(const std::filesystem::path& path, const Sound& sound, float quality, std::uint32_t serial,
              std::string* error);

}  // namespace synth
