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
// makes them heard. The silent device hears nothing, with no SDL at all. A real device sums its plays through
// the MasterBus (headroom, then a limiter).
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool real() const { return false; }
    // Reads the clip's samples ahead of its first play; false (with `error`) when they cannot be used.
    virtual bool Prepare(const AudioClip& /*clip*/, std::string* /*error*/) { return true; }
    // `pitch` 1 plays the clip as it is; 2 an octave up, in half the time.
    virtual Playback Start(const AudioClip& /*clip*/, bool /*loop*/, float /*volume*/, float /*pitch*/) {
        return {};
    }
    virtual void Halt(const Playback& /*p*/) {}
    virtual void SetPaused(const Playback& /*p*/, bool /*paused*/) {}
    virtual void SetVolume(const Playback& /*p*/, float /*volume*/) {}
    // The game's clock moved on by `seconds` (a device that keeps its own clock ignores it).
    virtual void Advance(double /*seconds*/) {}
};

std::unique_ptr<AudioDevice> MakeSilentAudioDevice();
// SDL audio through SDL2_mixer; null with `error` set when it cannot open.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error);
// A device that mixes by the game's clock, not the sound card's, and writes what a player would hear to the
// WAV file `path` (16-bit stereo, 44.1 kHz): a headless run's mix, to be measured. Null with `error` set when
// the file cannot be written.
std::unique_ptr<AudioDevice> OpenCaptureAudioDevice(const std::string& path, std::string* error);

}  // namespace engine
