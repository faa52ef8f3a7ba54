/*
 * Forwards a source's requests to the runtime's Audio service and answers questions from what that
 * service reports, so the source keeps no playing state of its own. The two play calls reach the
 * service through Get, once the source is known to be live; the others use Find and take a null
 * service to mean that nothing plays.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// Playing needs a live object; asking about a source never creates the audio service.
bool CanPlay(const AudioSource& s, const char* what) {
    if (s.isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource.") + what + " on \"" + s.name() +
                 "\", which is inactive: not played");
    return false;
}

}  // namespace

void AudioSource::Play() {
    if (!clip || !CanPlay(*this, "Play")) return;
    Audio& audio = runtime().Get<Audio>();
    // The false spares the one-shots, where Stop passes true. This comes before Start, or the new
    // play would be cut off too.
    audio.StopSource(*this, false);
    audio.Start(*this, clip, false, 1.0f, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale, float pitch) {
    if (!oneShot || !CanPlay(*this, "PlayOneShot")) return;
    runtime().Get<Audio>().Start(*this, std::move(oneShot), true, volumeScale, pitch);
}

void AudioSource::Stop() {
    if (Audio* audio = runtime().Find<Audio>()) audio->StopSource(*this, true);
}

void AudioSource::Pause() {
    if (Audio* audio = runtime().Find<Audio>()) audio->PauseSource(*this, true);
}

void AudioSource::UnPause() {
    if (Audio* audio = runtime().Find<Audio>()) audio->PauseSource(*this, false);
}

bool AudioSource::isPlaying() const {
    const Audio* audio = runtime().Find<Audio>();
    return audio && audio->SourcePlaying(*this);
}

int AudioSource::playingCount() const {
    const Audio* audio = runtime().Find<Audio>();
    return audio ? audio->SourcePlayingCount(*this) : 0;
}

float AudioSource::time() const {
    const Audio* audio = runtime().Find<Audio>();
    // One-shots are not the main voice: a source playing only those reports 0.
    const auto* main = audio ? audio->MainVoice(*this) : nullptr;
    return main ? static_cast<float>(main->time) : 0.0f;
}

void AudioSource::OnDisable() {
    // Ends the plays instead of holding them, so enabling the source again does not resume them.
    Stop();
}

}  // namespace engine
