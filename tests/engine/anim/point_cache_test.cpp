// PointCache: the deformation a playback time asks for.
#include <gtest/gtest.h>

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
}

}  // namespace
