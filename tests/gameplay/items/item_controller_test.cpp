// What every item shares: the contact filter, the pressing pattern with its release, the precision of the
// thresholds, the feedback block under the player's settings, and the push-back of the walker.
#include <gtest/gtest.h>

#include "gameplay/items/honey_controller.h"
#include "gameplay/items/milk_controller.h"
#include "gameplay/player_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using ItemFramework = ItemTest;

// A fragment, a ball or a coin passing through any item leaves it as it was.
TEST_F(ItemFramework, OnlyShoesTaggedPlayerCount) {
    for (const char* path :
         {"Items/Can", "Items/PaintPot", "Items/Egg", "Items/Honey", "Items/HotDog", "Items/Milk",
          "Items/Orange", "Items/PlantCube", "Items/Bread", "Items/Cup", "Items/Sushi", "Items/Balloon",
          "Items/Basketball", "Items/Duck", "Items/Octopus", "Items/ColorBall"}) {
        SCOPED_TRACE(path);
        auto* item = Place<ItemController>(path, {{"IsEmoji", true}});
        GameObject* ball = MakeShoe(nullptr, "Untagged");
        Press({5.2f, 4.0f, 3.2f, 2.0f, 1.0f, 0.3f}, ball);
        Leave(ball);
        EXPECT_TRUE(item->isFirst);
        EXPECT_TRUE(item->isFirst1);
        EXPECT_FALSE(item->isEnd);
        for (auto* cache : item->gameObject->GetComponentsInChildren<engine::PointCache>(true))
            EXPECT_EQ(cache->time, 0.0f);
        EXPECT_TRUE(Heard().empty());
        EXPECT_EQ(pulses(), 0);
        EXPECT_EQ(Emojis(), 0);
        engine::Destroy(item->gameObject);
        engine::Destroy(ball);
        Frames(1);
    }
}

// On the ground or on a raised piece of track, the trigger covers the heights the item's progress reads.
TEST_F(ItemFramework, TriggersSpanThePressedRangeWhereverTheItemStands) {
    struct Case {
        const char* path;
        float bottom;
        float top;
    };
    // Each reaches down to the item's base, so a planted shoe stays in it until it lifts.
    const Case cases[] = {
        {"Items/Can", 1.5f, 4.2f},        {"Items/Honey", 1.5f, 4.2f},    {"Items/Milk", 1.5f, 4.2f},
        {"Items/Egg", 1.5f, 5.5f},        {"Items/HotDog", 1.5f, 5.5f},   {"Items/Orange", 1.5f, 5.5f},
        {"Items/PlantCube", 1.5f, 5.5f},  {"Items/PaintPot", 1.5f, 5.0f}, {"Items/Bread", 1.5f, 4.2f},
        {"Items/Basketball", 1.5f, 4.2f}, {"Items/Octopus", 1.5f, 4.2f},  {"Items/ColorBall", 1.5f, 4.2f},
        {"Items/Balloon", 1.5f, 4.2f},    {"Items/Cup", 1.5f, 5.5f},      {"Items/Sushi", 1.5f, 5.5f},
        {"Items/Duck", 1.5f, 5.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto built = rt.templates.Build(c.path, {{"Offset", 1.7}});
        built->transform->SetLocalPosition({4.1f, 1.5f, 30.0f});
        GameObject* obj = engine::Place(std::move(built));
        engine::Bounds box = obj->GetComponent<engine::BoxCollider>()->bounds();
        EXPECT_NEAR(box.min().y, c.bottom, 1e-4f);
        EXPECT_NEAR(box.max().y, c.top, 1e-4f);
        engine::Destroy(obj);
        Frames(1);
    }
}

// A scene that lacks a part an item looks up leaves that item as it is, step after step.
TEST_F(ItemFramework, AnItemMissingAPartStaysAsItIs) {
    auto* can = Place<ItemController>("Items/Can", {{"IsEmoji", true}});
    engine::Destroy(can->transform->Find("cola")->gameObject);
    Frames(1);
    Press({2.6f, 1.5f, 0.5f});
    Leave();
    EXPECT_TRUE(can->isFirst);
    EXPECT_FALSE(can->isEnd);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(pulses(), 0);
    EXPECT_EQ(Emojis(), 0);
}

// During the first pressing the item follows only deeper steps; leaving it below the threshold keeps the
// first entry's baseline for the next shoe.
TEST_F(ItemFramework, FirstPressingNeverSpringsBack) {
    auto* milk = Place<MilkController>("Items/Milk", {{"Offset", 0.0}});
    Press({2.4f, 1.0f});
    EXPECT_FLOAT_EQ(Time(milk), 0.5f);
    EXPECT_FLOAT_EQ(milk->distance, 2.4f);
    Press({1.6f, 2.2f});
    EXPECT_FLOAT_EQ(Time(milk), 0.5f);
    Leave();
    EXPECT_TRUE(milk->isFirst1);
    EXPECT_FLOAT_EQ(Time(milk), 0.5f);

    // A second shoe enters higher and sinks, but shallower than the first: nothing moves.
    GameObject* other = MakeShoe(nullptr);
    Press({2.3f, 1.2f}, other);
    EXPECT_FLOAT_EQ(milk->distance, 2.4f);
    EXPECT_FLOAT_EQ(milk->Lastdistance, 1.0f);
    EXPECT_FLOAT_EQ(Time(milk), 0.5f);
    At(0.6f, other);
    EXPECT_FLOAT_EQ(Time(milk), 0.7f);
}

// Leaving at 0.95 releases the item and snaps it back to its threshold; from then on it follows any shoe
// at or below the release depth, up or down, and stays put above it.
TEST_F(ItemFramework, ReleaseSnapsToTheThresholdAndThenFollowsDeepShoes) {
    auto* milk = Place<MilkController>("Items/Milk", {{"Offset", 0.0}});
    Press({2.4f, 1.2f, 0.1f});
    EXPECT_FLOAT_EQ(Time(milk), 0.95f);
    Leave();
    EXPECT_FALSE(milk->isFirst1);
    EXPECT_EQ(Time(milk), 0.8f);
    EXPECT_FALSE(milk->isEnd);

    Press({2.4f, 0.6f});
    EXPECT_EQ(Time(milk), 0.8f);
    EXPECT_FALSE(milk->isEnd);
    At(0.2f);
    EXPECT_FLOAT_EQ(Time(milk), 0.9f);
    EXPECT_TRUE(milk->isEnd);
    At(0.3f);
    EXPECT_FLOAT_EQ(Time(milk), 0.85f);
    At(1.0f);
    EXPECT_FLOAT_EQ(Time(milk), 0.85f);
}

// p = d × (−0.5) + 1 in single precision gives exactly 0.8f at d = 0.4f and 0.7f at d = 0.6f. Widened to
// double, 0.8f passes a test against 0.8 and 0.7f fails one against 0.7.
TEST_F(ItemFramework, DoubleThresholdsSplitAtTheSinglePrecisionValues) {
    ASSERT_EQ(ItemController::Progress(0.4f), 0.8f);
    ASSERT_EQ(ItemController::Progress(0.6f), 0.7f);

    // Released at exactly 0.8f against 0.8 (d): released.
    auto* milk = Place<MilkController>("Items/Milk", {{"Offset", 0.0}});
    Press({2.4f, 0.4f});
    ASSERT_EQ(Time(milk), 0.8f);
    Leave();
    EXPECT_FALSE(milk->isFirst1);
    // And after release a shoe at exactly 0.8f ends it.
    Press({2.4f, 0.4f});
    EXPECT_TRUE(milk->isEnd);
    engine::Destroy(milk->gameObject);
    Frames(1);

    // Released at exactly 0.7f against 0.7 (d): not released.
    auto* honey = Place<HoneyController>("Items/Honey", {{"Offset", 0.0}});
    Press({2.4f, 0.6f});
    ASSERT_EQ(Time(honey), 0.7f);
    Leave();
    EXPECT_TRUE(honey->isFirst1);
    // Released deeper, a later shoe at exactly 0.7f does not end it.
    Press({2.4f, 0.4f});
    Leave();
    ASSERT_FALSE(honey->isFirst1);
    Press({2.4f, 0.6f});
    EXPECT_FALSE(honey->isEnd);
    At(0.58f);
    EXPECT_TRUE(honey->isEnd);
}

struct SettingsCase {
    bool sound;
    bool vibrate;
    bool emoji;
};

class ItemFeedback : public ItemTest, public ::testing::WithParamInterface<SettingsCase> {};

// The egg's entry gives emoji, sound "egg" and a pulse, each under its own switch; the shell deforms
// whatever the switches say.
TEST_P(ItemFeedback, EachStepHasItsOwnSwitch) {
    const SettingsCase c = GetParam();
    gm->Setting.IsEnableSound = c.sound;
    gm->Setting.IsEnableVibrate = c.vibrate;
    auto* egg = Place<ItemController>("Items/Egg", {{"IsEmoji", c.emoji}});
    Press({5.4f, 3.8f});
    EXPECT_EQ(Heard(), c.sound ? std::vector<std::string>{"egg"} : std::vector<std::string>{});
    // The entry pulse, and the half-way pulse at p = 0.6.
    EXPECT_EQ(pulses(), c.vibrate ? 2 : 0);
    EXPECT_EQ(Emojis(), c.emoji ? 1 : 0);
    EXPECT_EQ(GameObject::Find("ObjectPool") != nullptr, c.emoji);
    for (auto* cache : egg->gameObject->GetComponentsInChildren<engine::PointCache>(true))
        EXPECT_FLOAT_EQ(cache->time, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Switches, ItemFeedback,
                         ::testing::Values(SettingsCase{true, true, true}, SettingsCase{false, true, true},
                                           SettingsCase{true, false, true}, SettingsCase{false, false, true},
                                           SettingsCase{true, true, false}));

// An item that pushes the walker on entry, as the balloon does.
struct Pusher : ItemController {
    void OnTriggerEnter(engine::Collider* other) override {
        if (IsShoe(other)) PushWalker(other, -50.0f);
    }
};

TEST_F(ItemFramework, PushBackReachesTheWalkerSixLevelsAboveTheShoe) {
    PlayerController* walker = nullptr;
    GameObject* rigShoe = MakeWalkerShoe(walker);
    GameObject* root = walker->gameObject;
    GameObject* item = GameObject::New("pusher");
    item->AddComponent<Pusher>();
    auto* trigger = item->AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({2.0f, 2.5f, 2.0f});
    trigger->SetCenter({0.0f, 1.25f, 0.0f});

    rigShoe->transform->SetLocalPosition({0.0f, 1.0f, 0.0f});
    Frames(1);
    // One step of −50 without the speed bound, at the fixed step.
    EXPECT_FLOAT_EQ(root->transform->position().z, -50.0f * kStep * walker->MoveRate);

    // A shoe with fewer than six parents has no walker to push: nothing happens.
    const engine::Vector3 before = root->transform->position();
    At(1.0f);
    EXPECT_EQ(root->transform->position(), before);
}

}  // namespace
}  // namespace stompwalk::test
