// The levels' music: it loops on the music source while a level is played, stops and starts again with the
// music switch (the sound switch is the effects'), steps back under the effects, gives way to the heel steps
// at the auto-walk marker and takes the source back at the end.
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

TEST(MusicScenario, LoopsThroughTheLevelFollowsTheMusicSwitchAndGivesWayToTheHeels) {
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
    EXPECT_TRUE(LevelMusic::Playing()) << "the effects' switch leaves the music alone";
    gm.Setting.IsEnableSound = true;
    gm.Setting.IsEnableMusic = false;
    game.Step(2);
    EXPECT_FALSE(music->isPlaying());
    gm.Setting.IsEnableMusic = true;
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
    EXPECT_TRUE(LevelMusic::Playing()) << "the heels stop at the end and the music comes back";
}

TEST(MusicScenario, StepsBackUnderTheEffectsAndComesBackAfterThem) {
    Scenario game(1);
    ASSERT_TRUE(game.WaitForLevelStart());
    game.Step(2);
    engine::AudioSource* music = Music();
    ASSERT_TRUE(LevelMusic::Playing());
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    AudioManager::Am()->PlaySound("can");
    game.Step(6);
    EXPECT_FLOAT_EQ(music->volume, AudioManager::kDuck);
    ASSERT_TRUE(game.StepUntil([&] { return !AudioManager::Am()->SoundPlayer->isPlaying(); }, 60));
    game.Step(20);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

}  // namespace
}  // namespace stompwalk::test
