// The sound clips' reader: a WAV file's bytes decoded by the mixer as a clip's first play decodes them
// (the same loader, from memory instead of a path), with the mixer opened once on the silent device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return 0;
    // The mixer closes `rw` (freesrc 1), whether or not it decodes.
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1)) Mix_FreeChunk(chunk);
    return 0;
}
