// The music and sound players: one music track at a time, overlapping one-shot sounds, and no player before
// the manager's first frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "tests/support/headless.h"

namespace stompwalk {
namespace {

// Every test gets a fresh run with the manager already placed but no frame stepped, so the test
// itself decides when the first frame comes.
class AudioManagerTest : public ::testing::Test {
  protected:
    // Declared first because `rt` is bound to the run it owns.
    engine::test::Headless h;
    engine::Runtime& rt = h.rt();
    AudioManager* am = nullptr;

    AudioManagerTest() {
        rt.scenes.CreateScene("Boot");
        engine::GameObject* obj = engine::Place(BuildAudioManager(nlohmann::json::object()));
        am = obj->GetComponent<AudioManager>();
    }
};

TEST_F(AudioManagerTest, RegistersOnItsFirstFrameWithTwoDistinctSources) {
    EXPECT_EQ(AudioManager::Am(), nullptr);
    h.Step(1);
    EXPECT_EQ(AudioManager::Am(), am);
    ASSERT_TRUE(am->MusicPlayer);
    ASSERT_TRUE(am->SoundPlayer);
    EXPECT_NE(am->MusicPlayer.get(), am->SoundPlayer.get());
}

// A request made while a track plays is ignored; only after Stop does the next one take effect.
TEST_F(AudioManagerTest, MusicKeepsTheCurrentTrackUntilItIsStopped) {
    h.Step(1);
    // Looping keeps "heel" playing through the steps however short the clip is, so the second
    // request meets a busy player.
    am->MusicPlayer->loop = true;
    am->PlayMusic("heel");
    h.Step(1);
    am->PlayMusic("success");
    h.Step(1);
    ASSERT_TRUE(am->MusicPlayer->isPlaying());
    EXPECT_EQ(am->MusicPlayer->clip->name, "heel");
    EXPECT_GT(am->MusicPlayer->time(), 0.0f);

    am->MusicPlayer->Stop();
    am->PlayMusic("success");
    EXPECT_TRUE(am->MusicPlayer->isPlaying());
    EXPECT_EQ(am->MusicPlayer->clip->name, "success");
}

TEST_F(AudioManagerTest, QuickSoundsOverlapOnTheSoundSource) {
    h.Step(1);
    am->PlaySound("can");
    am->PlaySound("can");
    am->PlaySound("egg");
    EXPECT_EQ(am->SoundPlayer->playingCount(), 3);
    EXPECT_FALSE(am->MusicPlayer->isPlaying());
    // Counts in the engine's own list of playing sounds, a second check beside playingCount: the
    // entries must belong to the sound source and be one-shots.
    int fromSound = 0;
    for (const auto& s : rt.Get<engine::Audio>().Playing())
        if (s.source == am->SoundPlayer.get() && s.oneShot) ++fromSound;
    EXPECT_EQ(fromSound, 3);
}

// An unknown name must leave both players idle, for sounds as well as for music.
TEST_F(AudioManagerTest, MissingClipPlaysNothing) {
    h.Step(1);
    am->PlaySound("no such clip");
    am->PlayMusic("no such clip");
    EXPECT_EQ(am->SoundPlayer->playingCount(), 0);
    EXPECT_FALSE(am->MusicPlayer->isPlaying());
}

}  // namespace
}  // namespace stompwalk
