#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// What a device started for one play, so that it can be stopped later without touching a channel that has
// since been given to another play.
struct Playback {
    int channel = -1;
    std::uint64_t serial = 0;
    bool audible() const { return channel >= 0; }
};

// Where the sounds go. The Audio service keeps the time of every play from the clips' lengths; a device only
// makes them heard. The silent device hears nothing, with no SDL at all.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool real() const { return false; }
    // Reads the clip's samples ahead of its first play; false (with `error`) when they cannot be used.
    virtual bool Prepare(const AudioClip& /*clip*/, std::string* /*error*/) { return true; }
    virtual Playback Start(const AudioClip& /*clip*/, bool /*loop*/, float /*volume*/) { return {}; }
    virtual void Halt(const Playback& /*p*/) {}
    virtual void SetPaused(const Playback& /*p*/, bool /*paused*/) {}
    virtual void SetVolume(const Playback& /*p*/, float /*volume*/) {}
};

std::unique_ptr<AudioDevice> MakeSilentAudioDevice();
// SDL audio through SDL2_mixer; null with `error` set when it cannot open.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error);

}  // namespace engine
