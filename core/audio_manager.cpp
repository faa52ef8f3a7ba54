/*
 * Keeps one audio source for music and one for effects, and fades the music's volume down while
 * the effects source is playing and back up afterwards. BuildAudioManager wires the sources, Start
 * publishes the manager in a slot held by the runtime, and Am reads that slot back. Requests load
 * their clip by name and touch only their own source; Update is where the two meet.
 */
#include "core/audio_manager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace stompwalk {
namespace {

// The "static field", kept in the runtime so that each run starts without one.
struct AudioManagerSlot {
    engine::Handle<AudioManager> current;
};

}  // namespace

AudioManager* AudioManager::Am() {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    if (!rt) return nullptr;
    AudioManagerSlot* slot = rt->Find<AudioManagerSlot>();
    return slot ? slot->current.get() : nullptr;
}

void AudioManager::Awake() {
    engine::DontDestroyOnLoad(gameObject);
}

void AudioManager::Start() {
    runtime().Get<AudioManagerSlot>().current = this;
}

void AudioManager::PlayMusic(const std::string& name) {
    engine::AudioSource* music = MusicPlayer.get();
    if (!music || music->isPlaying()) return;
    music->clip = runtime().Get<engine::Audio>().LoadClip(name);
    music->Play();
}

void AudioManager::PlaySound(const std::string& name) {
    PlaySound(name, 1.0f);
}

void AudioManager::PlaySound(const std::string& name, float pitch) {
    engine::AudioSource* sound = SoundPlayer.get();
    if (!sound) return;
    sound->clip = runtime().Get<engine::Audio>().LoadClip(name);
    if (sound->clip) sound->PlayOneShot(sound->clip, 1.0f, pitch);
}

void AudioManager::Update() {
    engine::AudioSource* music = MusicPlayer.get();
    engine::AudioSource* sound = SoundPlayer.get();
    if (!music || !sound) return;
    const bool ducked = sound->isPlaying();
    const float target = ducked ? kDuck : 1.0f;
    const float seconds = ducked ? kDuckSeconds : kReleaseSeconds;
    // The full swing between 1 and kDuck is 0.4, so this step completes it in `seconds`: with
    // frames of 0.016 s, ducking moves 0.08 a frame and takes five frames. Unscaled time keeps
    // that pace when game time is slowed.
    const float step = runtime().time.unscaledDeltaTime / seconds * (1.0f - kDuck);
    // min and max end the fade exactly on the target, so the volume cannot overshoot it.
    music->volume = music->volume < target ? std::min(target, music->volume + step)
                                           : std::max(target, music->volume - step);
}

std::unique_ptr<engine::GameObject> BuildAudioManager(const nlohmann::json&) {
    auto obj = engine::GameObject::Create("AudioManager");
    auto* manager = obj->AddComponent<AudioManager>();
    manager->MusicPlayer = obj->CreateChild("Music")->AddComponent<engine::AudioSource>();
    manager->SoundPlayer = obj->CreateChild("Sound")->AddComponent<engine::AudioSource>();
    return obj;
}

}  // namespace stompwalk
