/*
 * Each late frame compares what the shared music source is doing with the music switch, and starts
 * or stops the loop to match.
 */
#include "gameplay/level_music.h"

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "gameplay/player_controller.h"

namespace stompwalk {

bool LevelMusic::Playing() {
    AudioManager* audio = AudioManager::Am();
    engine::AudioSource* music = audio ? audio->MusicPlayer.get() : nullptr;
    return music && music->isPlaying() && music->clip && music->clip->name == kClip;
}

void LevelMusic::LateUpdate() {
    auto* walker = gameObject->GetComponent<PlayerController>();
    AudioManager* audio = AudioManager::Am();
    engine::AudioSource* music = audio ? audio->MusicPlayer.get() : nullptr;
    if (!walker || !walker->isMain || !music) return;
    GameManager* gm = GameManager::TryInstance();
    // Any other clip on the source counts as heels and makes wanted false; the stop below can't
    // fire then, since Playing() is false too, so that clip is left to run.
    const bool heels = music->isPlaying() && !Playing();
    const bool wanted = gm && gm->Setting.IsEnableMusic && !heels;
    if (wanted && !music->isPlaying()) {
        audio->PlayMusic(kClip);
        music->loop = true;
    } else if (!wanted && Playing()) {
        music->Stop();
    }
}

}  // namespace stompwalk
