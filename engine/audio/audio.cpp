/*
 * Keeps a list of voices, one per play in progress, and carries each over to whichever sound
 * device is in use. Sources add, pause and end voices; once per frame the Input phase adopts a
 * device opened in the background, then moves time on and drops voices that have ended or lost
 * their source. The voice list decides what is playing, while the device only follows it through
 * the playback handle stored in each voice. Clips are cached by name and prepared again on each
 * new device.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/files.h"

namespace engine {

// After this call `device_` is never left null between calls, which is why the other methods use
// it without a check.
Audio::Audio(Runtime& rt) : rt_(rt) {
    OpenDevice(Device::Silent);
}

Audio::~Audio() {
    // SDL_mixer's device must be closed by this thread once the worker is done with it.
    if (opening_.valid()) opening_.wait();
    opening_ = {};
    // Halting needs both the voice list and the device, so it comes before either is released.
    HaltAll();
    voices_.clear();
    device_.reset();
}

Audio::Device Audio::OpenDevice(Device wanted) {
    // One device per process: a background open finishes (and is closed below) first.
    if (opening_.valid()) opening_.wait();
    opening_ = {};
    HaltAll();
    voices_.clear();
    // Close before opening: SDL_mixer has one device per process.
    device_.reset();
    if (wanted == Device::Real) {
        std::string error;
        device_ = OpenSdlAudioDevice(&error);
        if (!device_)
            rt_.log.Write(LogType::Warning, "Audio: no sound device (" + error + "); playing silently");
    }
    if (!device_) device_ = MakeSilentAudioDevice();
    // Clips read through the closed device are read again by the new one.
    for (auto& [name, clip] : clips_)
        if (clip) device_->Prepare(*clip, nullptr);
    return device();
}

bool Audio::CaptureTo(const std::string& path) {
    // This closes the current device and empties the voice list, so UseDevice below finds nothing
    // to restart, and a failed capture leaves the silent device in place.
    OpenDevice(Device::Silent);
    std::string error;
    std::unique_ptr<AudioDevice> capture = OpenCaptureAudioDevice(path, &error);
    if (!capture) {
        rt_.log.Write(LogType::Warning, "Audio: no capture (" + error + "); playing silently");
        return false;
    }
    UseDevice(std::move(capture));
    return true;
}

void Audio::OpenDeviceInBackground() {
    if (opening_.valid() || device_->real()) return;
#ifdef __EMSCRIPTEN__
    // A page has no threads; there the device opens at once and quickly.
    std::promise<Opened> now;
    Opened out;
    out.device = OpenSdlAudioDevice(&out.error);
    now.set_value(std::move(out));
    opening_ = now.get_future();
#else
    // The lambda captures nothing: the worker touches no member of this object, and both the
    // device and the error text come back through the future.
    opening_ = std::async(std::launch::async, [] {
        Opened out;
        out.device = OpenSdlAudioDevice(&out.error);
        return out;
    });
#endif
}

void Audio::TakeOpenedDevice() {
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // `get` leaves the future invalid, so opening() turns false and, after a failure,
    // OpenDeviceInBackground can try again.
    Opened opened = opening_.get();
    if (!opened.device) {
        rt_.log.Write(LogType::Warning, "Audio: no sound device (" + opened.error + "); playing silently");
        return;
    }
    UseDevice(std::move(opened.device));
}

void Audio::UseDevice(std::unique_ptr<AudioDevice> device) {
    // The handles in the voices belong to the old device, so they are halted there before it is
    // replaced.
    HaltAll();
    device_ = std::move(device);
    for (auto& [name, clip] : clips_)
        if (clip) device_->Prepare(*clip, nullptr);
    // Voices stay in the list with their time untouched. One that is not restarted keeps an empty
    // handle and runs out silently by the clock; a paused loop has to be started before it can be
    // paused.
    for (Voice& v : voices_) {
        v.playback = {};
        if (v.oneShot || !v.deviceLoops || !v.source) continue;
        v.appliedVolume = VolumeOf(v);
        v.playback = device_->Start(*v.clip, true, v.appliedVolume, v.pitch);
        if (v.paused) device_->SetPaused(v.playback, true);
    }
}

Audio::Device Audio::device() const {
    return device_ && device_->real() ? Device::Real : Device::Silent;
}

std::shared_ptr<const AudioClip> Audio::LoadClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // The game's clips are Ogg Vorbis; a WAV of the same name stands in where there is no Ogg file.
    std::string relative = "Audio/" + name + ".ogg";
    if (!Files::Present(rt_.files.AssetPath(relative)) &&
        Files::Present(rt_.files.AssetPath("Audio/" + name + ".wav")))
        relative = "Audio/" + name + ".wav";
    std::string error;
    std::optional<AudioClip> read = AudioClip::Read(rt_.files.AssetPath(relative), &error);
    std::shared_ptr<const AudioClip> clip;
    if (read) {
        read->name = name;
        // A clip the device refuses is still cached with its length, so its plays take their usual
        // time without sound.
        if (!device_->Prepare(*read, &error))
            rt_.log.Write(LogType::Warning, "Audio: clip \"" + name + "\" (" + relative +
                                                ") cannot be played: " + error + "; it plays silently");
        clip = std::make_shared<const AudioClip>(std::move(*read));
    } else {
        rt_.log.Write(LogType::Warning, "Audio: no clip \"" + name + "\" (" + relative + ": " + error + ")");
    }
    // A null result is stored too, so a missing clip is neither searched for nor logged again.
    clips_.emplace(name, clip);
    return clip;
}

std::vector<Audio::Sound> Audio::Playing() const {
    std::vector<Sound> out;
    for (const Voice& v : voices_) {
        // The handle reads null once its source is gone; such a voice stays listed until the next
        // Advance removes it.
        if (!v.source) continue;
        out.push_back({v.clip->name, v.source.get(), static_cast<float>(v.time), v.oneShot, v.paused,
                       v.playback.audible()});
    }
    return out;
}

int Audio::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source && !v.paused; }));
}

void Audio::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale,
                  float pitch) {
    Voice v;
    v.source = &source;
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    // A zero or negative pitch becomes 1, since otherwise the voice's time would never reach the
    // clip's end.
    v.pitch = pitch > 0.0f ? pitch : 1.0f;
    v.deviceLoops = !oneShot && source.loop;
    v.appliedVolume = VolumeOf(v);
    v.playback = device_->Start(*v.clip, v.deviceLoops, v.appliedVolume, v.pitch);
    voices_.push_back(std::move(v));
    ++playsStarted_;
}

void Audio::StopSource(const AudioSource& source, bool oneShotsToo) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.get() != &source || (v.oneShot && !oneShotsToo)) return false;
        device_->Halt(v.playback);
        return true;
    });
}

void Audio::PauseSource(const AudioSource& source, bool paused) {
    for (Voice& v : voices_) {
        // Voices already in the wanted state are skipped, so the device is told only of changes.
        if (v.source.get() != &source || v.paused == paused) continue;
        v.paused = paused;
        device_->SetPaused(v.playback, paused);
    }
}

Audio::Voice* Audio::MainVoice(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source.get() == &source && !v.oneShot) return &v;
    return nullptr;
}

const Audio::Voice* Audio::MainVoice(const AudioSource& source) const {
    return const_cast<Audio*>(this)->MainVoice(source);
}

bool Audio::SourcePlaying(const AudioSource& source) const {
    return SourcePlayingCount(source) > 0;
}

int Audio::SourcePlayingCount(const AudioSource& source) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.source.get() == &source && !v.paused;
    }));
}

float Audio::VolumeOf(const Voice& v) const {
    const AudioSource* s = v.source.get();
    if (!s || s->mute) return 0.0f;
    // With a source volume of 0.8 and a scale of 1.5 the product 1.2 is cut to 1.
    return std::clamp(s->volume * v.volumeScale, 0.0f, 1.0f);
}

void Audio::HaltAll() {
    // The constructor's OpenDevice gets here before any device exists.
    if (!device_) return;
    for (const Voice& v : voices_)
        device_->Halt(v.playback);
}

void Audio::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    TakeOpenedDevice();
    // The device first: a play that ends within this step is still heard to its end.
    device_->Advance(rt_.time.unscaledDeltaTime);
    Advance(rt_.time.unscaledDeltaTime);
}

void Audio::Advance(double dt) {
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* source = v.source.get();
        if (!source) {
            device_->Halt(v.playback);
            return true;
        }
        // The clip's own time: a play at a higher pitch gets through it sooner.
        if (!v.paused) v.time += dt * v.pitch;
        const double length = v.clip->length;
        const bool loop = !v.oneShot && source->loop;
        if (v.time >= length) {
            // A clip of zero length ends even when looping, which also keeps fmod from dividing by
            // zero. The halt matters when `loop` was switched off during play, as the device would
            // otherwise go on repeating.
            if (!loop || length <= 0.0) {
                device_->Halt(v.playback);
                return true;
            }
            // The remainder carries over: 2.5 seconds into a 2 second clip becomes 0.5, and a step
            // spanning several passes still lands inside the clip.
            v.time = std::fmod(v.time, length);
            if (!v.deviceLoops) {
                // Looping was switched on after the play began: go on as a loop from here.
                device_->Halt(v.playback);
                v.deviceLoops = true;
                v.appliedVolume = VolumeOf(v);
                v.playback = device_->Start(*v.clip, true, v.appliedVolume, v.pitch);
            }
        }
        // Volume and mute are read from the source at each step, so a change made during play
        // reaches the device at the next Input phase, and only when the result differs from the
        // last one sent.
        const float volume = VolumeOf(v);
        if (volume != v.appliedVolume) {
            v.appliedVolume = volume;
            device_->SetVolume(v.playback, volume);
        }
        return false;
    });
}

}  // namespace engine
