// Ray casts against one long box: the walker's ground probe along a whole track in one piece.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using LongBoxRaycast = PhysicsTest;

constexpr float kLength = 252.0f;

struct Probe {
    const char* name;
    Vector3 direction;
    float maxDistance;
};

// Straight down as the walker casts, slanted both ways, and endless. The slanted ones land up to 1.5 across
// and 2 along from where they start, so the starts keep that far from the edges.
const Probe kProbes[] = {
    {"down", {0, -1, 0}, 100.0f},
    {"slanted", {0.3f, -1, 0.2f}, 100.0f},
    {"backwards", {-0.25f, -1, -0.4f}, 100.0f},
    {"endless", {0, -1, 0}, Physics::kInfinity},
};

// The slab is 12 × 1 × 252 with its top at y = 0: centred on the origin, and starting at z = 0 as a track
// does.
TEST_F(LongBoxRaycast, EveryRayLandsOnTheTopFace) {
    for (float start : {-kLength / 2, 0.0f}) {
        GameObject* slab = Box("slab", {0, -0.5f, start + kLength / 2}, {12, 1, kLength});
        slab->layer = 10;
        for (const Probe& p : kProbes)
            for (float x : {0.0f, -4.5f, 4.0f})
                for (float z = start + 2.25f; z < start + kLength - 2.0f; z += 3.7f) {
                    SCOPED_TRACE(testing::Message() << p.name << " from " << x << ", 5, " << z);
                    const auto hit = physics.Raycast({x, 5, z}, p.direction, p.maxDistance, 1 << 10);
                    ASSERT_TRUE(hit);
                    EXPECT_EQ(hit->collider->gameObject, slab);
                    const Vector3 along = p.direction * (5.0f / -p.direction.y);
                    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
                    EXPECT_NEAR(hit->point.x, x + along.x, 1e-3f);
                    EXPECT_NEAR(hit->point.z, z + along.z, 1e-3f);
                    EXPECT_NEAR(hit->distance, glm::length(along), 1e-3f);
                    EXPECT_NEAR(glm::length(hit->normal - Vector3(0, 1, 0)), 0.0f, 1e-4f);
                }
        engine::Destroy(slab);
        Frames(1);
    }
}

// A 30° ramp as long as the track: the normal is its up axis and the point lies on its top face everywhere.
TEST_F(LongBoxRaycast, LongRampNormalAndPoint) {
    GameObject* ramp = Box("ramp", {0, 0, 0}, {12, 1, kLength});
    ramp->layer = 10;
    ramp->transform->SetRotation(Euler(-30, 0, 0));
    const Vector3 up = ramp->transform->up();
    const Vector3 along = ramp->transform->forward();
    ASSERT_NEAR(up.y, std::cos(30 * kDeg2Rad), 1e-5f);

    for (const Probe& p : kProbes)
        for (float x : {0.0f, -3.0f})
            for (float s = -118.0f; s <= 118.0f; s += 4.3f) {
                // From 5 above the top face, at s along the ramp.
                const Vector3 origin = along * s + up * 0.5f + Vector3(x, 5, 0);
                SCOPED_TRACE(testing::Message() << p.name << " at " << x << ", " << s);
                const auto hit = physics.Raycast(origin, p.direction, p.maxDistance, 1 << 10);
                ASSERT_TRUE(hit);
                EXPECT_NEAR(glm::dot(hit->point, up), 0.5f, 1e-3f);
                EXPECT_NEAR(glm::length(hit->normal - up), 0.0f, 1e-4f);
                const Vector3 dir = glm::normalize(p.direction);
                EXPECT_NEAR(glm::length(origin + dir * hit->distance - hit->point), 0.0f, 1e-3f);
            }
}

}  // namespace
