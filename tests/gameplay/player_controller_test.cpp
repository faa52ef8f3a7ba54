// The walker's rules, on the real level scenes: drag speed and its decay, the step bound, the progress
// report, PlayerInit, the skins.
#include <gtest/gtest.h>

#include "core/game_event_manager.h"
#include "engine/anim/animator.h"
#include "engine/render/renderer.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

// Plays a real level through Scenario: a press and a drag set curMoveRate, and the steps that
// follow move the walker and wear that rate down to zero. Each PlayerMove event is kept in
// reports, so a test can compare the progress told to the panels with the walker's true position.
// Some tests call Walk directly to measure a single step, and then set deltaTime themselves
// because no frame does it for them.
class Walker : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.booted());
        ASSERT_TRUE(game.WaitForLevelStart());
        walker = game.walker();
        GameEventManager::Instance().AddListener(
            EventID::PlayerMove,
            {this, "record", [this](const EventInfo& e) { reports.push_back(e.As<float>()); }});
    }
    Scenario game;
    PlayerController* walker = nullptr;
    std::vector<float> reports;
};

TEST_F(Walker, AFullDragSaturatesTheSpeedWhichDecaysToZeroIn210Steps) {
    game.PressAt(100.0f);
    game.Drag(500.0f, 1);
    // A unit of drag is worth 5, as the left drag below shows, so 500 would give 2500; the rate
    // stops at 2100.
    EXPECT_EQ(walker->curMoveRate, 2100.0f);
    // Each step takes 10 off: 2100 - 209 × 10 = 10, and one more lands on exactly 0.
    game.Step(209, 0.02f);
    EXPECT_EQ(walker->curMoveRate, 10.0f);
    game.Step(1, 0.02f);
    EXPECT_EQ(walker->curMoveRate, 0.0f);
    const float z = game.walkerPosition().z;
    game.Step(5, 0.02f);
    EXPECT_EQ(game.walkerPosition().z, z);
}

// A panel whose PlayerMove handler throws must not stop the walker that raised the event.
TEST_F(Walker, ABrokenPlayerMoveHandlerLeavesTheDecayAlone) {
    std::vector<std::string> errors;
    engine::Runtime::Current().log.Subscribe([&](const std::string& line, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(line);
    });
    // Its address serves as the listener's owner and its text as the name that must turn up in the
    // logged error.
    const std::string panel = "BrokenPanel";
    GameEventManager::Instance().AddListener(
        EventID::PlayerMove, {&panel, panel, [](const EventInfo&) { throw std::runtime_error("broken"); }});
    int later = 0;
    // Added after the throwing handler, so it hears the event only if the dispatch carries on past
    // the exception.
    GameEventManager::Instance().AddListener(EventID::PlayerMove,
                                             {&later, "later", [&later](const EventInfo&) { ++later; }});
    game.PressAt(100.0f);
    game.Drag(500.0f, 1);
    EXPECT_EQ(walker->curMoveRate, 2100.0f);
    game.Step(210, 0.02f);
    EXPECT_EQ(walker->curMoveRate, 0.0f);
    EXPECT_EQ(later, static_cast<int>(reports.size())) << "the handler after the broken one hears every move";
    EXPECT_GT(later, 0);
    // Stops the test here when nothing was logged, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("PlayerMove"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("BrokenPanel"), std::string::npos) << errors.front();
}

TEST_F(Walker, ALeftDragGivesANegativeSpeedThatDecaysTheSameWay) {
    game.PressAt(100.0f);
    game.Drag(-100.0f, 1);
    EXPECT_EQ(walker->curMoveRate, -500.0f);
    // The decay works towards zero from either side: -500 + 49 × 10 = -10.
    game.Step(49, 0.02f);
    EXPECT_EQ(walker->curMoveRate, -10.0f);
    game.Step(1, 0.02f);
    EXPECT_EQ(walker->curMoveRate, 0.0f);
    EXPECT_LT(game.walkerPosition().z, PlayerController::kStartPosition.z);
}

TEST_F(Walker, AStepIsBoundedByMaxMoveRateExceptAPushBack) {
    struct Case {
        float target;
        bool clamp;
        float maxMoveRate;
        float expectedDz;
    };
    // dz = bounded target × 0.02 s × MoveRate 10.
    const Case cases[] = {{42.0f, true, 35.0f, 7.0f},
                          {42.0f, true, 1.5f, 0.3f},
                          {-42.0f, true, 1.5f, -0.3f},
                          {-50.0f, false, 1.5f, -10.0f}};
    for (const Case& c : cases) {
        // Starting from z = 0 makes the position after the step equal to dz itself.
        walker->transform->SetPosition({2.8f, 0.0f, 0.0f});
        walker->MaxMoveRate = c.maxMoveRate;
        game.rt().time.deltaTime = 0.02f;
        // The bound holds for both signs: 42 and -42 become 1.5 and -1.5, so 0.3 and -0.3. Without
        // the clamp, -50 goes through whole and gives -10.
        walker->Walk(c.target, c.clamp);
        EXPECT_NEAR(game.walkerPosition().z, c.expectedDz, 1e-4f) << c.target << " " << c.clamp;
    }
}

TEST_F(Walker, ProgressStartsJustBelowZeroAndReachesOneAtTheEndMarker) {
    engine::GameObject* end = engine::GameObject::Find("T_end");
    const float d = glm::distance(PlayerController::kStartPosition, end->transform->position());
    // dic is the distance to the marker less 1, and progress is 1 - distance / dic. With d = 101
    // the start reads 1 - 101 / 100 = -0.01, and a distance of 0 reads 1.
    EXPECT_NEAR(walker->dic, d - 1.0f, 1e-3f);
    game.PressAt(100.0f);
    game.Drag(10.0f, 1);
    // The drag is read after the frame's physics steps: the walker takes its first step in the next frame.
    game.Step(1, 0.02f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_LT(reports.front(), 0.0f);
    EXPECT_NEAR(reports.front(),
                1.0f - glm::distance(game.walkerPosition(), end->transform->position()) / (d - 1.0f), 1e-3f);
    // At the marker itself the report reads 1.
    walker->transform->SetPosition(end->transform->position() - engine::Vector3(0.0f, 0.0f, 1e-3f));
    // A step with no speed still sends a report, so the progress can be read without moving away
    // from the marker.
    walker->Walk(0.0f, true);
    EXPECT_NEAR(reports.back(), 1.0f, 1e-3f);
}

// The level loading panel raises PlayerInit before the next scene loads: the walker keeps the old level's
// marker, and its first step in the new level must measure the new one.
TEST_F(Walker, AMarkerLostWithItsSceneIsFoundAgainWithItsOwnDistance) {
    GameEventManager::Instance().Invoke(EventID::PlayerInit);
    const float oldDic = walker->dic;
    ASSERT_TRUE(game.rt().scenes.LoadScene("Level20"));
    game.Step();
    engine::GameObject* end = engine::GameObject::Find("T_end");
    ASSERT_NE(end, nullptr);
    const float newDic = glm::distance(PlayerController::kStartPosition, end->transform->position()) - 1.0f;
    // The levels must differ clearly in length, or a walker that kept the old distance could still
    // pass the checks below.
    ASSERT_GT(newDic, oldDic + 100.0f);

    reports.clear();
    game.rt().time.deltaTime = 0.02f;
    walker->Walk(1.0f, true);
    EXPECT_TRUE(reports.empty()) << "the step that finds the new marker reports nothing";
    EXPECT_EQ(walker->goTEnd.get(), end);
    EXPECT_NEAR(walker->dic, newDic, 1e-3f);
    walker->Walk(1.0f, true);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], 1.0f - glm::distance(game.walkerPosition(), end->transform->position()) / newDic,
                1e-4f);
    // Near the start the progress must be about zero. Against a stale dic it would be far off: 301
    // units to go over an old 200 gives about -0.5.
    EXPECT_GT(reports[0], -0.01f);
    EXPECT_LT(reports[0], 0.01f);
}

TEST_F(Walker, PlayerInitResetsTheWalkerAndTheLevelsSpeedBound) {
    game.PressAt(100.0f);
    // This and the next lines move the walker and its state away from their starting values, so
    // that the checks show a real reset.
    game.Drag(20.0f, 30);
    walker->AutoMove = true;
    walker->MaxMoveRate = 35.0f;
    walker->canMove = false;
    GameEventManager::Instance().Invoke(EventID::PlayerInit);
    EXPECT_TRUE(walker->canMove);
    EXPECT_TRUE(walker->CanInput);
    EXPECT_FALSE(walker->AutoMove);
    EXPECT_EQ(walker->curMoveRate, 0.0f);
    EXPECT_EQ(walker->Normalized, 0.0f);
    EXPECT_EQ(walker->animator->GetInteger("State"), 0);
    EXPECT_EQ(walker->animator->GetFloat("Progress"), 0.0f);
    EXPECT_EQ(game.walkerPosition(), PlayerController::kStartPosition);
    // The dash to the end raised the bound; the next level walks at its own.
    EXPECT_EQ(walker->MaxMoveRate, 1.5f);
}

TEST_F(Walker, SkinEventsDressTheShoesFeetAndStraps) {
    GameEventManager& bus = GameEventManager::Instance();
    bus.Invoke(EventID::UpdatePlayerSkin, 7);
    bus.Invoke(EventID::UpdatePlayerFoot, 3);
    bus.Invoke(EventID::UpdatePlayerLine, 5);
    // Compares pointers: the shoe wears the very material held in the list, not an equal copy.
    EXPECT_EQ(walker->LeftSope->material, walker->ShoeMaterial[7]);
    EXPECT_EQ(walker->RightSope->material, walker->ShoeMaterial[7]);
    EXPECT_EQ(walker->LeftSope->sharedMesh, walker->LeftShoeMesh[7]);
    EXPECT_EQ(walker->RightSope->sharedMesh, walker->RightShoeMesh[7]);
    // The left and right meshes must differ, or the checks above could not tell a swapped pair.
    EXPECT_NE(walker->LeftShoeMesh[7], walker->RightShoeMesh[7]);
    EXPECT_EQ(walker->Foot->material, walker->FootMaterial[3]);
    EXPECT_EQ(walker->RightFoot->material, walker->FootMaterial[3]);
    EXPECT_EQ(walker->LeftLine->material, walker->LineMaterial[5]);
    EXPECT_EQ(walker->LeftLine->sharedMesh, walker->LeftLineMesh[5]);
    EXPECT_EQ(walker->RightLine->sharedMesh, walker->RightLineMesh[5]);
    EXPECT_EQ(walker->ShoeMaterial.size(), 12u);

    // An ID the lists do not hold keeps what is worn.
    bus.Invoke(EventID::UpdatePlayerSkin, 12);
    // With 12 entries the last index is 11, so 12 is the first one outside the list.
    EXPECT_EQ(walker->LeftSope->material, walker->ShoeMaterial[7]);
    bus.Invoke(EventID::UpdatePlayerFoot, -1);
    EXPECT_EQ(walker->Foot->material, walker->FootMaterial[3]);
}

TEST_F(Walker, SpeedEventsSetSensitivityAndDecay) {
    GameEventManager::Instance().Invoke(EventID::UpdatePlayerMoveSpeed, 8.0f);
    GameEventManager::Instance().Invoke(EventID::UpdatePlayerMaxSpeed, 20.0f);
    EXPECT_EQ(walker->Sensitivity, 8.0f);
    // The event named for the maximum speed sets A, the amount taken off per step, and not
    // MaxMoveRate.
    EXPECT_EQ(walker->A, 20.0f);
    game.PressAt(100.0f);
    game.Drag(10.0f, 1);
    // 10 × 8 = 80. No decay shows yet, because the drag is read after the physics steps of its
    // frame.
    EXPECT_EQ(walker->curMoveRate, 80.0f);
}

TEST(DisplayWalker, TakesNoPlayerInitAndStrikesTheEndPose) {
    Scenario game;
    ASSERT_TRUE(game.WaitForLevelStart());
    // isMain is overridden when the template is built, so the walker already has it when the next
    // step runs.
    engine::GameObject* obj =
        game.rt().templates.Instantiate("Player/Walker", nullptr, nlohmann::json{{"isMain", false}});
    obj->name = "Display";
    obj->transform->SetPosition({50.0f, 0.0f, 0.0f});
    game.Step();
    auto* display = obj->GetComponent<PlayerController>();
    EXPECT_EQ(display->animator->GetInteger("State"), 3);
    EXPECT_EQ(display->LeftSope->material, display->ShoeMaterial[GameManager::Instance().Player.ShoeID]);
    GameEventManager::Instance().Invoke(EventID::PlayerInit);
    // Obeying PlayerInit would have moved it to kStartPosition, as it does the main walker.
    EXPECT_EQ(obj->transform->position(), engine::Vector3(50.0f, 0.0f, 0.0f));
}

TEST(Slope, TheGroundProbeKeepsTheWalkerOnTheHillAndUpright) {
    Scenario game(2);
    ASSERT_TRUE(game.WaitForLevelStart());
    PlayerController* walker = game.walker();
    engine::GameObject* slope = engine::GameObject::Find("SlopeUp");
    ASSERT_NE(slope, nullptr);
    const float z0 = slope->transform->position().z;
    // Starts well above the ground, so the right height afterwards can only come from the probe.
    walker->transform->SetPosition({2.8f, 5.0f, z0 + 8.0f});
    game.rt().time.deltaTime = 0.02f;
    walker->Walk(0.0f, true);
    // The hill rises 1.5 over 16 units, so 8 units in the walker stands at 1.5 × 8 / 16 = 0.75.
    EXPECT_NEAR(game.walkerPosition().y, 0.75f, 0.02f);
    const float pitch = std::atan2(1.5f, 16.0f);
    // Going uphill along z, the up vector leans back by the slope's angle: its z is about -0.093.
    EXPECT_NEAR(walker->transform->up().z, -std::sin(pitch), 1e-3f);
    // On the plateau after it the walker stands level at its height.
    walker->transform->SetPosition({2.8f, 5.0f, z0 + 20.0f});
    walker->Walk(0.0f, true);
    EXPECT_NEAR(game.walkerPosition().y, 1.5f, 1e-3f);
    EXPECT_NEAR(walker->transform->up().y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace stompwalk::test
