// PointCache: the deformation a playback time asks for.
#include <gtest/gtest.h>

#include <utility>

#include "engine/anim/point_cache.h"

using namespace engine;

namespace {

TEST(PointCache, DeformationFollowsPlaybackClampedToTheRange) {
    struct Case {
        DeformKind kind;
        float time;
        Vector3 scale;
    };
    const Case cases[] = {
        {DeformKind::Squash, 0.0f, {1.0f, 1.0f, 1.0f}}, {DeformKind::Squash, 1.0f, {1.4f, 0.2f, 1.4f}},
        {DeformKind::Squash, 1.7f, {1.4f, 0.2f, 1.4f}}, {DeformKind::Squash, -0.5f, {1.0f, 1.0f, 1.0f}},
        {DeformKind::Bulge, 0.5f, {1.4f, 0.8f, 1.4f}},  {DeformKind::Flatten, 0.5f, {1.0f, 0.6f, 1.0f}},
    };
    for (const Case& c : cases) {
        PointCache pc(c.kind, 0.8f);
        pc.time = c.time;
        EXPECT_FLOAT_EQ(pc.time, c.time);  // the game reads back what it wrote
        const Vector3 s = pc.Deformation();
        EXPECT_NEAR(s.x, c.scale.x, 1e-6f) << c.time;
        EXPECT_NEAR(s.y, c.scale.y, 1e-6f) << c.time;
        EXPECT_NEAR(s.z, c.scale.z, 1e-6f) << c.time;
    }
    // A crush that goes on past time 1: unchanged up to 1, then on to the deep share, held past it; one
    // scaled down as a whole.
    PointCache tall(DeformKind::Flatten, 0.5f);
    tall.deepTime = 2.5f;
    tall.deepAmount = 0.95f;
    for (auto [time, height] :
         {std::pair{0.8f, 0.6f}, {1.0f, 0.5f}, {1.75f, 0.275f}, {2.5f, 0.05f}, {3.0f, 0.05f}}) {
        tall.time = time;
        EXPECT_NEAR(tall.Deformation().y, height, 1e-6f) << time;
    }
    tall.restScale = 0.5f;
    for (auto [time, height] : {std::pair{0.0f, 0.5f}, {1.0f, 0.25f}, {2.5f, 0.025f}}) {
        tall.time = time;
        EXPECT_NEAR(tall.Deformation().y, height, 1e-6f) << time;
        EXPECT_NEAR(tall.Deformation().x, 0.5f, 1e-6f) << time;
    }
}

}  // namespace
