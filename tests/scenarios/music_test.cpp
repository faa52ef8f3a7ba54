// The levels' music: it loops on the music source while a level is played, stops and starts again with the
// sound switch, gives way to the heel steps at the auto-walk marker and is silent at the end.
#include <gtest/gtest.h>

#include "core/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "gameplay/level_music.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

engine::AudioSource* Music() {
    AudioManager* audio = AudioManager::Am();
    return audio ? audio->MusicPlayer.get() : nullptr;
}

TEST(MusicScenario, LoopsThroughTheLevelFollowsTheSoundSwitchAndGivesWayToTheHeels) {
    Scenario game(1);
    ASSERT_TRUE(game.WaitForLevelStart());
    game.Step(2);
    engine::AudioSource* music = Music();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip->name, LevelMusic::kClip);
    EXPECT_TRUE(music->loop);

    GameManager& gm = GameManager::Instance();
    gm.Setting.IsEnableSound = false;
    game.Step(2);
    EXPECT_FALSE(music->isPlaying());
    gm.Setting.IsEnableSound = true;
    game.Step(2);
    EXPECT_TRUE(LevelMusic::Playing());

    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return walker->AutoMove; }, 4000));
    game.Step(2);
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip->name, "heel");
    EXPECT_TRUE(music->loop);
    ASSERT_TRUE(game.StepUntil([&] { return !walker->canMove; }, 3000));
    game.Step(2);
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
}  // namespace stompwalk::test
