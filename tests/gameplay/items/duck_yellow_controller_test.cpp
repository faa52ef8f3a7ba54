// The duck and the octopus: they spring back, then fall apart into loose pieces at 0.8. The duck measures
// its depth from the fixed height 3, the octopus from its Offset.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "gameplay/items/duck_yellow_controller.h"
#include "gameplay/items/octopus_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using FallApartTest = ItemTest;

struct Case {
    const char* path;
    float offset;
    // A height above the burst depth (p = 0.5) and one past it (p = 0.9).
    float half, burst;
};

TEST_F(FallApartTest, SpringBackThenFallIntoPieces) {
    // With Offset 5 the duck still bursts at 3.2: its depth is measured from 3.
    const Case cases[] = {{"Items/Duck", 5.0f, 4.0f, 3.2f}, {"Items/Octopus", 0.2f, 1.2f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* obj =
            rt.templates.Instantiate(c.path, nullptr, {{"Offset", c.offset}, {"IsEmoji", true}});
        auto* item = obj->GetComponent<ItemController>();
        engine::PointCache* deformer = obj->GetComponent<engine::PointCache>();
        const std::string mesh = c.path == std::string("Items/Duck") ? "Duck_Yellow" : "octopus";
        GameObject* whole = obj->transform->Find(mesh)->gameObject;
        GameObject* mix = obj->transform->Find(mesh + "-mix")->gameObject;
        EXPECT_TRUE(whole->activeSelf());
        EXPECT_FALSE(mix->activeSelf());
        const int pulsesBefore = pulses();

        Press({c.half + 1.0f, c.half});
        EXPECT_FLOAT_EQ(deformer->time, 0.5f);
        Leave();
        EXPECT_EQ(deformer->time, 0.0f);
        EXPECT_FALSE(item->isEnd);

        Press({c.half + 1.0f, c.burst});
        EXPECT_TRUE(item->isEnd);
        EXPECT_FALSE(item->isFirst1);
        EXPECT_FALSE(whole->activeSelf());
        EXPECT_TRUE(mix->activeSelf());
        const auto pieces = mix->GetComponentsInChildren<engine::Rigidbody>();
        EXPECT_GE(pieces.size(), 7u);
        for (auto* piece : pieces) {
            EXPECT_FALSE(piece->isKinematic());
            EXPECT_TRUE(piece->useGravity());
        }
        EXPECT_EQ(pulses(), pulsesBefore + 1);
        // The pieces drop (there is no ground here).
        Leave();
        const float y = pieces.front()->position().y;
        Frames(20);
        EXPECT_LT(pieces.front()->position().y, y - 0.1f);
        // Afterwards the deformation still follows the shoe and returns to 0 when it leaves.
        Press({c.half + 1.0f, c.half});
        EXPECT_FLOAT_EQ(deformer->time, 0.5f);
        Leave();
        EXPECT_EQ(deformer->time, 0.0f);
        EXPECT_EQ(pulses(), pulsesBefore + 1);
        engine::Destroy(obj);
        Frames(1);
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"duck-octopus", "duck-octopus"}));
}

}  // namespace
}  // namespace stompwalk::test
