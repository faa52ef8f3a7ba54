// A trapdoor reads as what it is: shut, its two leaves lie over the hole inside the stripes; open, the red
// rim shows with the hole, and only then.
#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

TEST(PitfallLook, ShutLeavesCoverTheHoleAndTheOpenRimComesAndGoesWithIt) {
    Scenario game(3);
    ASSERT_TRUE(game.WaitForLevelStart());
    engine::GameObject* pitfall = engine::GameObject::Find("Pitfall1");
    ASSERT_NE(pitfall, nullptr);
    engine::Transform* hole = pitfall->transform->Find("Hole");
    engine::Transform* glow = pitfall->transform->Find("Glow");
    engine::Transform* pit = pitfall->transform->Find("Pit");
    ASSERT_TRUE(hole && glow && pit);

    // Each leaf's middle, shut: over the pit, on its own side of the hole's middle line, within the track.
    const float middle = pitfall->transform->position().x;
    const float pitTop = pit->position().y + 0.02f;
    for (const char* name : {"DoorLeft", "DoorRight"}) {
        engine::Transform* door = pitfall->transform->Find(name);
        ASSERT_NE(door, nullptr);
        const auto* renderer = door->gameObject->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh && !renderer->mesh->parts.empty());
        const engine::Vector3 at = door->TransformPoint(renderer->mesh->parts.front().offset);
        const float side = name == std::string("DoorLeft") ? -1.0f : 1.0f;
        EXPECT_GT(side * (at.x - middle), 1.0f) << name;
        EXPECT_LT(side * (at.x - middle), 5.0f) << name << " stays on the track";
        EXPECT_GT(at.y + renderer->mesh->parts.front().size.y * 0.5f, pitTop) << name << " lies over the pit";
    }

    int open = 0, shut = 0;
    for (int frame = 0; frame < 200; ++frame) {
        game.Step();
        EXPECT_EQ(glow->gameObject->activeSelf(), hole->gameObject->activeSelf()) << "frame " << frame;
        (hole->gameObject->activeSelf() ? open : shut) += 1;
    }
    EXPECT_GT(open, 0);
    EXPECT_GT(shut, 0);
}

}  // namespace
}  // namespace stompwalk::test
