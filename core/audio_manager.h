#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "nlohmann/json_fwd.hpp"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace stompwalk {

// One music source (one clip at a time, looping when the caller sets it) and one sound source (one-shot
// plays that overlap). Callers test the player's sound setting before every request. While effects play
// the music steps back a little (kDuck), so that a quiet crush is not lost under it.
class AudioManager : public engine::Component {
  public:
    // The manager in use: set on its first frame, null until then (and once its object is gone).
    static AudioManager* Am();

    engine::Handle<engine::AudioSource> MusicPlayer;
    engine::Handle<engine::AudioSource> SoundPlayer;
    // The music's volume while the sound source plays, and how fast it moves there and back (seconds).
    static constexpr float kDuck = 0.6f;
    static constexpr float kDuckSeconds = 0.08f;
    static constexpr float kReleaseSeconds = 0.35f;

    // Starts the clip `name` on the music source unless that source is already playing.
    void PlayMusic(const std::string& name);
    // Plays the clip `name` once on the sound source, on top of what it plays.
    void PlaySound(const std::string& name);
    // The same at `pitch` (1 as made).
    void PlaySound(const std::string& name, float pitch);

    // Survives scene loads like the other managers of the first scene.
    void Awake() override;
    void Start() override;
    void Update() override;
};

// The audio manager's object: the manager with its music source on child "Music" and its sound source on
// child "Sound".
std::unique_ptr<engine::GameObject> BuildAudioManager(const nlohmann::json& fields);

}  // namespace stompwalk
