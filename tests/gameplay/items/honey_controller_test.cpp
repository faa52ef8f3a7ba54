// The honey jar: its sound half way, its spill animation's OnSpill, release at 0.7, and sticky shoes.
#include <gtest/gtest.h>

#include "gameplay/items/honey_controller.h"
#include "gameplay/shoe_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using HoneyTest = ItemTest;

TEST_F(HoneyTest, PlaysHalfWayAndSpills) {
    auto* honey = Place<HoneyController>("Items/Honey", {{"Offset", 0.0}});
    Press({2.4f, 1.2f});
    EXPECT_EQ(pulses(), 1);
    EXPECT_TRUE(Heard().empty());
    At(1.0f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"honey"});
    EXPECT_EQ(State(honey->gameObject, "spill"), 1);
    At(0.8f);
    EXPECT_EQ(Heard().size(), 1u);
    // The spill animation on "spill" calls the jar's OnSpill.
    Frames(15);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"honey", "milk"}));

    At(0.4f);
    Leave();
    EXPECT_EQ(honey->deformer->time, 0.7f);
    Press({2.4f, 0.5f});
    EXPECT_TRUE(honey->isEnd);
    EXPECT_EQ(State(honey->gameObject, "spill"), 2);
}

// Every shoe that leaves the honey or the orange, however lightly it pressed, prints two footprints.
TEST_F(HoneyTest, EveryExitMakesTheShoeSticky) {
    auto* sticky = shoe->AddComponent<ShoeController>();
    struct Case {
        const char* path;
        float top;
    };
    for (const Case& c : {Case{"Items/Honey", 2.6f}, Case{"Items/Orange", 5.4f}}) {
        SCOPED_TRACE(c.path);
        auto* item = Place<ItemController>(c.path);
        Press({c.top, c.top - 0.1f});
        Leave();
        EXPECT_EQ(sticky->FeetCount, 2);
        sticky->FeetCount = 0;
        Press({c.top, c.top - 0.05f});
        Leave();
        EXPECT_EQ(sticky->FeetCount, 2);
        EXPECT_TRUE(item->isFirst1);
        engine::Destroy(item->gameObject);
        sticky->FeetCount = 0;
        Frames(1);
    }
}

}  // namespace
}  // namespace stompwalk::test
