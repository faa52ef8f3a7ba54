// The fracture controller: an object becomes loose pieces thrown apart by an explosion.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/fracture.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Breaks a 1 × 1 × 1 trigger box through the fracture controller and checks the pieces that come
// back, both at once and after physics steps. FractureObject builds the pieces and switches the
// source off straight away, while the blast shows in their velocities only after a frame. Radius,
// force, piece count and the look hook are set before the call, and a test that leaves them alone
// gets the defaults.
class FractureTest : public PhysicsTest {
  protected:
    // Members initialise in order after the PhysicsTest constructor has made the scene, so these
    // objects have one to land in.
    GameObject* controllerObj = GameObject::New("FractureController");
    Fracture* fracture = controllerObj->AddComponent<Fracture>();
    GameObject* ground = Ground();
    // A 1 × 1 × 1 diamond standing on the track.
    GameObject* gem = Box("Diamond", {0, 0.5f, 0}, {1, 1, 1}, true);
};

TEST_F(FractureTest, ReplacesTheObjectByLoosePiecesThatFlyApartAndSettle) {
    gem->layer = 7;
    const std::vector<GameObject*> pieces = fracture->FractureObject(gem);

    // The default count, as fragmentCount is untouched here.
    ASSERT_EQ(pieces.size(), 50u);
    // Switched off rather than destroyed, so the source pointer below can still be compared with
    // it.
    EXPECT_FALSE(gem->activeSelf());
    const Bounds box(Vector3(0, 0.5f, 0), Vector3(1.0f));
    for (GameObject* p : pieces) {
        auto* piece = p->GetComponent<FracturePiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->materialName, "Diamond");
        EXPECT_EQ(piece->source.get(), gem);
        EXPECT_EQ(p->layer, 7);
        EXPECT_EQ(p->scene(), gem->scene());
        EXPECT_EQ(p->GetComponent<BoxCollider>()->size(), piece->size);
        ASSERT_NE(p->GetComponent<Rigidbody>(), nullptr);
        // Pieces fill the object's box without touching each other.
        const Bounds b = p->GetComponent<BoxCollider>()->bounds();
        EXPECT_TRUE(box.Contains(b.min()) && box.Contains(b.max()));
        for (GameObject* q : pieces) {
            if (q == p) continue;
            EXPECT_FALSE(b.Intersects(q->GetComponent<BoxCollider>()->bounds()));
        }
    }

    Frames(1);
    // Force 30, radius 5, mass 0.1: away from the centre at 30 (1 − d/5) × 0.02 / 0.1, plus a step of
    // gravity.
    for (GameObject* p : pieces) {
        // Read after the step, when a piece has already moved up to 6 × 0.02 = 0.12. That lowers
        // the expected speed by at most 6 × 0.12 / 5 ≈ 0.14, which the 0.2 tolerance absorbs.
        const Vector3 offset = p->transform->position() - box.center;
        const Vector3 v = p->GetComponent<Rigidbody>()->velocity();
        const float d = glm::length(offset);
        const float speed = 30.0f * (1.0f - d / 5.0f) * kStep / 0.1f;
        EXPECT_NEAR(glm::dot(v + Vector3(0, 9.81f * kStep, 0), offset / d), speed, 0.2f);
    }

    Frames(500);
    float spread = 0.0f;
    for (GameObject* p : pieces) {
        const Vector3 at = p->transform->position();
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(glm::length(p->GetComponent<Rigidbody>()->velocity()), 0.05f);
        spread = std::max(spread, glm::length(Vector3(at.x, 0, at.z)));
    }
    // The box reaches only about 0.71 sideways from its centre, so a spread over 2 needs the
    // blast.
    EXPECT_GT(spread, 2.0f);
}

// The ice: the same call with a tiny radius and force only lets the pieces drop.
TEST_F(FractureTest, TinyRadiusPiecesJustDrop) {
    // A piece centred more than 0.001 from the blast gets no push. Only x and z are checked, since
    // gravity changes y.
    fracture->radius = 0.001f;
    fracture->force = 0.0001f;
    fracture->fragmentCount = 10;
    const std::vector<GameObject*> pieces = fracture->FractureObject(gem);
    ASSERT_EQ(pieces.size(), 10u);
    Frames(1);
    for (GameObject* p : pieces) {
        const Vector3 v = p->GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, 0.0f, 1e-5f);
        EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    }
}

TEST_F(FractureTest, RendererGivesTheLookAndTheBox) {
    // This box is twice the collider's size. Halving the collider's would give sides of 0.5 at
    // most, so the size check below fails if the look's bounds are ignored.
    physics.fractureLook = [](const GameObject& obj) {
        return FractureLook{.materialName = obj.name + "-glass",
                            .color = {0, 1, 1, 1},
                            .bounds = Bounds(Vector3(0, 1, 0), Vector3(2, 2, 2))};
    };
    fracture->fragmentCount = 8;
    const std::vector<GameObject*> pieces = fracture->FractureObject(gem);
    ASSERT_EQ(pieces.size(), 8u);
    const Bounds box(Vector3(0, 1, 0), Vector3(2, 2, 2));
    for (GameObject* p : pieces) {
        auto* piece = p->GetComponent<FracturePiece>();
        EXPECT_EQ(piece->materialName, "Diamond-glass");
        EXPECT_EQ(piece->color, Vector4(0, 1, 1, 1));
        EXPECT_TRUE(box.Contains(p->transform->position()));
        EXPECT_GT(piece->size.x, 0.5f);  // a 2 × 2 × 2 grid of cells of side 1
    }
}

TEST_F(FractureTest, NothingToBreak) {
    EXPECT_TRUE(fracture->FractureObject(nullptr).empty());
    // FractureObject leaves its source in this same state, so breaking an object twice yields
    // nothing the second time.
    gem->SetActive(false);
    EXPECT_TRUE(fracture->FractureObject(gem).empty());
}

TEST_F(FractureTest, FindsTheScenesActiveController) {
    EXPECT_EQ(Fracture::Find(), fracture);
    controllerObj->SetActive(false);
    EXPECT_EQ(Fracture::Find(), nullptr);
}

}  // namespace
