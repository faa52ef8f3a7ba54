// Loose pieces out of what the player sees pause, and go on as they were once the view comes back to them.
#include <gtest/gtest.h>

#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

class OutOfView : public PhysicsTest {
  protected:
    // Sees the box from (x − 5, −5, −5) to (x + 5, 5, 5).
    std::optional<Matrix4> seen = glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, -5.0f, 5.0f);

    OutOfView() {
        physics.SetGravity({0, 0, 0});
        physics.view = [this] { return seen; };
    }
    void LookAt(float x) { seen = glm::ortho(x - 5.0f, x + 5.0f, -5.0f, 5.0f, -5.0f, 5.0f); }
    Rigidbody* Thrown(const std::string& name, const Vector3& at, float size, const Vector3& velocity) {
        Rigidbody* rb = Body(Box(name, at, Vector3(size)), 0.1f);
        rb->SetVelocity(velocity);
        return rb;
    }
};

// A piece thrown out of the view stops where it is, though rays still hit it; a big body and a piece in the
// view go on. When the view comes to it, it goes on with the velocity it had.
TEST_F(OutOfView, APiecePausesUntilTheViewComesToIt) {
    Rigidbody* away = Thrown("away", {3, 0, 0}, 0.3f, {10, 0, 0});
    Rigidbody* inside = Thrown("inside", {0, 0, 0}, 0.3f, {0, 0, 1});
    Rigidbody* crate = Thrown("crate", {3, 0, 3}, 1.2f, {10, 0, 0});
    Frames(50);
    const Vector3 paused = away->transform->position();
    EXPECT_GT(paused.x, 5.0f);
    EXPECT_TRUE(away->IsSleeping());
    Frames(10);
    EXPECT_EQ(away->transform->position(), paused);
    EXPECT_FALSE(inside->IsSleeping());
    EXPECT_NEAR(inside->transform->position().z, 1.2f, 0.01f);
    EXPECT_NEAR(crate->transform->position().x, 15.0f, 0.01f);
    const auto hit = physics.Raycast({paused.x, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, away);

    LookAt(paused.x);
    Frames(10);
    EXPECT_FALSE(away->IsSleeping());
    EXPECT_NEAR(away->transform->position().x, paused.x + 2.0f, 0.01f);
    EXPECT_NEAR(away->velocity().x, 10.0f, 1e-3f);
}

// Without a view nothing counts as unseen: a paused piece goes on the step the view goes away, and code that
// pushes a paused piece wakes it too.
TEST_F(OutOfView, NoViewOrAPushWakesAPausedPiece) {
    Rigidbody* first = Thrown("first", {3, 0, 0}, 0.3f, {10, 0, 0});
    Rigidbody* second = Thrown("second", {-3, 0, 0}, 0.3f, {-10, 0, 0});
    Frames(50);
    ASSERT_TRUE(first->IsSleeping());
    ASSERT_TRUE(second->IsSleeping());
    ASSERT_EQ(physics.simulatedBodyCount(), 0);

    second->SetVelocity({0, 0, 10});
    Frames(1);
    EXPECT_FALSE(second->IsSleeping());
    EXPECT_TRUE(first->IsSleeping());

    const float x = first->transform->position().x;
    seen.reset();
    Frames(5);
    EXPECT_FALSE(first->IsSleeping());
    EXPECT_NEAR(first->transform->position().x, x + 1.0f, 0.01f);
}

}  // namespace
