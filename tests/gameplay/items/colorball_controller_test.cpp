// The colour ball: the deepest shape of its first pressing, and the volley of nine balls at 0.8.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "gameplay/items/colorball_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using ColorBallTest = ItemTest;

std::vector<GameObject*> Balls() {
    std::vector<GameObject*> balls;
    if (GameObject* group = GameObject::Find("ObjectPool"))
        for (const auto& child : group->children())
            if (child->name == "ball") balls.push_back(child.get());
    return balls;
}

// Offset 0.2: p = 0.5 at 1.2, 0.7 at 0.8, 0.81 at 0.58.
TEST_F(ColorBallTest, KeepsItsDeepestShapeAndBurstsAfterItsFirstPressing) {
    auto* ball = Place<ColorballController>("Items/ColorBall");
    Press({2.6f, 1.2f, 0.8f, 1.6f});
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.7f);
    Leave();
    // Below 0.99 the first pressing goes on, from the same deepest point.
    EXPECT_TRUE(ball->isFirst1);
    EXPECT_FALSE(ball->isEnd);
    Press({2.6f, 1.0f});
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.7f);
    Leave();
    EXPECT_TRUE(Balls().empty());

    Press({2.6f, 0.58f});
    EXPECT_TRUE(ball->isEnd);
    EXPECT_EQ(Heard(), std::vector<std::string>{"colorball"});
    EXPECT_EQ(pulses(), 1);
    Press({0.19f, 0.1f});
    Leave();
    EXPECT_FALSE(ball->isFirst1);
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.99f);
    EXPECT_EQ(pulses(), 1);
}

// The first ball at once, one every 0.05 s after it: nine in 0.4 s, each leaving at (50, a, b) with a and b
// whole numbers from −10 to 9 drawn in that order from the run's generator.
TEST_F(ColorBallTest, ShootsNineBallsOverFourTenthsOfASecond) {
    auto* item = Place<ColorballController>("Items/ColorBall");
    At(2.6f);
    engine::Random expected = rt.random;
    std::vector<std::pair<int, engine::Vector3>> shot;  // frame, velocity
    At(0.5f);
    ASSERT_TRUE(item->isEnd);
    for (int frame = 0; frame <= 25; ++frame) {
        const std::vector<GameObject*> balls = Balls();
        for (size_t i = shot.size(); i < balls.size(); ++i) {
            shot.emplace_back(frame, balls[i]->GetComponent<engine::Rigidbody>()->velocity());
            EXPECT_EQ(balls[i]->GetComponent<engine::MeshRenderer>()->material, item->MaterialBall);
            EXPECT_NEAR(glm::distance(balls[i]->transform->position(), item->firePos->transform->position()),
                        0.0f, 1e-4f);
        }
        Frames(1);
    }
    ASSERT_EQ(shot.size(), 9u);
    EXPECT_EQ(shot.front().first, 0);
    // 0.4 s in steps of 0.02.
    EXPECT_EQ(shot.back().first, 20);
    for (const auto& [frame, velocity] : shot) {
        const int a = expected.Range(-10, 10);
        const int b = expected.Range(-10, 10);
        EXPECT_EQ(velocity, engine::Vector3(50.0f, static_cast<float>(a), static_cast<float>(b))) << frame;
    }
}

}  // namespace
}  // namespace stompwalk::test
