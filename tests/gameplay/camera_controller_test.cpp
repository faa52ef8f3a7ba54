// The camera follows the walker at its level-start offset and height, smoothed, and goes home each level.
#include <gtest/gtest.h>

#include "core/game_event_manager.h"
#include "engine/anim/camera.h"
#include "gameplay/camera_controller.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

// Drives a whole game scenario and compares the camera with the walker after chosen frame lengths.
// SetUp waits for the level start, because that is when the camera takes its offset and DefaultY,
// from which the tests work out where it should be. They then move the walker or the camera
// directly and step the game.
class Follow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs with a null walker or
        // camera.
        ASSERT_TRUE(game.WaitForLevelStart());
        walker = game.walker();
        camera = engine::GameObject::Find("Main Camera")->GetComponent<CameraController>();
        ASSERT_NE(camera, nullptr);
    }
    Scenario game;
    PlayerController* walker = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(Follow, ALevelStartPutsTheCameraHomeAndTakesTheOffset) {
    EXPECT_EQ(camera->Target.get(), walker->gameObject);
    // Puts the camera far from home first, so that its return can be seen.
    camera->transform->SetPosition({0.0f, 0.0f, 500.0f});
    GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start);
    EXPECT_EQ(camera->transform->position(), camera->defaultPos);
    EXPECT_EQ(camera->offset, camera->defaultPos - game.walkerPosition());
    EXPECT_EQ(camera->DefaultY, game.walkerPosition().y);
    // Other states change nothing.
    camera->transform->SetPosition({0.0f, 0.0f, 500.0f});
    GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Win);
    EXPECT_EQ(camera->transform->position(), engine::Vector3(0.0f, 0.0f, 500.0f));
}

TEST_F(Follow, ALongFrameJumpsToTheGoalAndHeightChangesAreIgnored) {
    walker->transform->SetPosition({4.0f, 3.0f, 40.0f});
    game.Step(1, 0.1f);
    // The goal takes its height from DefaultY, so the walker's rise to 3 must not show. A frame of
    // 0.1 s covers the full distance.
    const engine::Vector3 goal = engine::Vector3(4.0f, camera->DefaultY, 40.0f) + camera->offset;
    EXPECT_NEAR(glm::distance(camera->transform->position(), goal), 0.0f, 1e-3f);
}

TEST_F(Follow, AShortFrameClosesItsShareOfTheDistance) {
    const engine::Vector3 from = camera->transform->position();
    walker->transform->SetPosition(game.walkerPosition() + engine::Vector3(0.0f, 0.0f, 10.0f));
    game.Step(1, 0.02f);
    // A frame of 0.02 s closes a fifth of the distance: 2 of the 10 units.
    EXPECT_NEAR(camera->transform->position().z - from.z, 10.0f * 0.2f, 1e-3f);
}

TEST_F(Follow, WithoutATargetTheCameraStaysAndShakeReturnsIt) {
    camera->Target.reset();
    const engine::Vector3 at = camera->transform->position();
    walker->transform->SetPosition({4.0f, 0.0f, 40.0f});
    game.Step(5);
    EXPECT_EQ(camera->transform->position(), at);
    camera->Shake(0.3f, 1.0f);
    EXPECT_FALSE(camera->isFollow);
    // Fifteen frames outlast the shake of 0.3. With no target set, the camera must end exactly
    // where it began.
    game.Step(15);
    EXPECT_TRUE(camera->isFollow);
    EXPECT_EQ(camera->transform->position(), at);
}

TEST_F(Follow, TheGameCameraRendersDepth) {
    auto* cam = camera->gameObject->GetComponent<engine::Camera>();
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::Depth);
    EXPECT_EQ(engine::Camera::main(game.rt()), cam);
}

}  // namespace
}  // namespace stompwalk::test
