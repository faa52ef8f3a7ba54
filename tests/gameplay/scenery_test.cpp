// The world around the track is only drawn: nothing of it collides, nothing stands on the track, and props
// stand along both sides; the level's finish has its platform.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "gameplay/scenery.h"
#include "tests/support/headless.h"

namespace stompwalk::test {
namespace {

constexpr float kTrackHalf = 5.0f;

TEST(Scenery, EachThemeIsDrawnBesideTheTrackAndNeverOnItOrInThePhysics) {
    engine::test::Headless h;
    for (const std::string& theme : SceneryThemes())
        for (bool festive : {false, true}) {
            SCOPED_TRACE(theme + (festive ? " festive" : ""));
            const float length = 200.0f, finish = 160.0f;
            auto world = BuildScenery(
                {{"theme", theme}, {"length", length}, {"finish", finish}, {"festive", festive}});
            EXPECT_TRUE(world->GetComponentsInChildren<engine::Collider>(true).empty());
            EXPECT_TRUE(world->GetComponentsInChildren<engine::Rigidbody>(true).empty());
            const auto renderers = world->GetComponentsInChildren<engine::MeshRenderer>(true);
            ASSERT_EQ(renderers.size(), 1u);
            int left = 0, right = 0, onTrack = 0, platform = 0;
            for (const engine::MeshPart& part : renderers[0]->mesh->parts) {
                ASSERT_TRUE(part.surface);
                for (const engine::ShapeVertex& v : part.surface->vertices) {
                    const engine::Vector3 p = v.position;
                    if (p.y <= 0.05f) {
                        platform += p.z > finish && std::abs(p.x) > kTrackHalf + 2.0f && p.y > -0.1f;
                        continue;
                    }
                    left += p.x < -kTrackHalf - 2.0f;
                    right += p.x > kTrackHalf + 2.0f;
                    // Above the deck, within its width, along the walked track: something one would walk
                    // into and through.
                    onTrack += std::abs(p.x) < kTrackHalf + 0.05f && p.z > -40.0f && p.z < length;
                }
            }
            EXPECT_GT(left, 1000);
            EXPECT_GT(right, 1000);
            EXPECT_EQ(onTrack, 0);
            EXPECT_GT(platform, 0);
        }
}

}  // namespace
}  // namespace stompwalk::test
