#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioSource;

// The run's audio: the clip cache, every play in progress and the device that makes them heard.
//
// The service keeps each play's time itself, from the clips' lengths and the unscaled frame time, on either
// device, so that what is playing, and for how long, is the same in a window and headless. Time advances at
// the start of each frame: a play started in a frame has run for the next frame's length at the next frame.
class Audio : public RuntimeService {
  public:
    enum class Device { Silent, Real };

    // Starts on the silent device. A windowed run opens the real one in the background once its window is
    // open (OpenDeviceInBackground), so that a machine whose sound system is slow to answer, or never does,
    // does not hold up the first frame.
    explicit Audio(Runtime& rt);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Closes the current device (every play stops) and opens `wanted`. A real device that cannot open
    // leaves the silent one, with a log line. Returns the device in use.
    Device OpenDevice(Device wanted);
    // Closes the current device and mixes into the WAV file `path` instead, by the game's clock (see
    // OpenCaptureAudioDevice). False, with a log line and the silent device, when the file cannot be made.
    bool CaptureTo(const std::string& path);
    // Starts opening the real device on a worker thread; call it after SDL's video is up, which starts what
    // the worker must not race with. The current device plays until then; at the first
    // Input phase after it is open it takes over, and plays that loop go on there from the start of their
    // clip (one-shots under way stay silent). A device that cannot open leaves the silent one, with the same
    // log line as OpenDevice.
    void OpenDeviceInBackground();
    // An open is under way in the background.
    bool opening() const { return opening_.valid(); }
    Device device() const;

    // The clip <assets>/Audio/<name>.ogg (or .wav), read once and cached. A clip that is missing or
    // unreadable is logged the first time it is asked for and reads null from then on.
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name);

    struct Sound {
        std::string clip;
        const AudioSource* source = nullptr;
        float time = 0.0f;
        bool oneShot = false;
        bool paused = false;
        // A real device is making it heard.
        bool audible = false;
    };
    // Every play in progress (paused ones included), oldest first.
    std::vector<Sound> Playing() const;
    // Plays in progress and not paused.
    int playingCount() const;
    // Plays started since the run began.
    std::uint64_t playsStarted() const { return playsStarted_; }

    void OnPhase(FramePhase phase) override;

  private:
    friend class AudioSource;

    struct Voice {
        Handle<AudioSource> source;
        std::shared_ptr<const AudioClip> clip;
        double time = 0.0;
        float volumeScale = 1.0f;
        float pitch = 1.0f;
        float appliedVolume = -1.0f;
        bool oneShot = false;
        bool paused = false;
        // Whether the device plays it as a loop; the source's `loop` may change while it plays.
        bool deviceLoops = false;
        Playback playback;
    };

    void Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale,
               float pitch);
    // Ends the plays of `source`: its main play, or all of them.
    void StopSource(const AudioSource& source, bool oneShotsToo);
    void PauseSource(const AudioSource& source, bool paused);
    Voice* MainVoice(const AudioSource& source);
    const Voice* MainVoice(const AudioSource& source) const;
    bool SourcePlaying(const AudioSource& source) const;
    int SourcePlayingCount(const AudioSource& source) const;

    void Advance(double dt);
    // Takes the device the worker opened, once it is ready.
    void TakeOpenedDevice();
    void UseDevice(std::unique_ptr<AudioDevice> device);
    float VolumeOf(const Voice& v) const;
    void HaltAll();

    Runtime& rt_;
    std::unique_ptr<AudioDevice> device_;
    struct Opened {
        std::unique_ptr<AudioDevice> device;
        std::string error;
    };
    std::future<Opened> opening_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::vector<Voice> voices_;
    std::uint64_t playsStarted_ = 0;
};

}  // namespace engine
