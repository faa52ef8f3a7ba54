// The sound clips' reader: a WAV file's bytes checked as a clip's load checks them, then, when accepted,
// decoded by the mixer as a clip's first real play decodes them, with the mixer opened once on the silent
// driver.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_clip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::AudioClip> clip = engine::AudioClip::ParseWav(bytes);
    if (!clip) return 0;
    if (bytes.size() != size || clip->frames < 0 ||
        clip->frames * clip->channels * clip->bitsPerSample / 8 > static_cast<std::int64_t>(size))
        __builtin_trap();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return 0;
    // The mixer closes `rw` (freesrc 1), whether or not it decodes.
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1)) Mix_FreeChunk(chunk);
    return 0;
}
