// The shoes: a pitfall loses the level once; something sticky makes a shoe print its next two footprints.
#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/physics/box_collider.h"
#include "gameplay/shoe_controller.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

// Hands colliders straight to the left shoe's OnTriggerEnter, so each contact happens exactly when
// the test says. The outcome is read from the loss panel's count, the walker's flags, the
// trapdoor's timeline and the footprints in the scene. The level must have started before the
// walker and its shoe are looked up.
class Shoe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.WaitForLevelStart());
        walker = game.walker();
        shoe = walker->transform->Find("Rig/Hips/LeftUpLeg/LeftLeg/LeftFoot/LeftShoe")
                   ->gameObject->GetComponent<ShoeController>();
        ASSERT_NE(shoe, nullptr);
    }
    engine::Collider* Tagged(const std::string& tag) {
        engine::GameObject* obj = engine::GameObject::New(tag + " piece");
        obj->tag = tag;
        return obj->AddComponent<engine::BoxCollider>();
    }
    // Counts direct children by exact name; when there is no ObjectPool object yet, the answer is
    // 0.
    int Prints(const std::string& name) {
        engine::GameObject* group = engine::GameObject::Find("ObjectPool");
        int n = 0;
        if (group)
            for (const auto& c : group->children())
                n += c->name == name;
        return n;
    }
    Scenario game{3};
    PlayerController* walker = nullptr;
    ShoeController* shoe = nullptr;
};

TEST_F(Shoe, APitfallLosesOnceStopsItsTrapdoorAndFreezesTheWalker) {
    engine::GameObject* pit = engine::GameObject::Find("Pitfall1");
    ASSERT_NE(pit, nullptr);
    engine::Collider* hole = pit->transform->Find("Hole")->gameObject->GetComponent<engine::Collider>();
    auto* timeline = pit->GetComponent<engine::Timeline>();
    shoe->OnTriggerEnter(hole);
    EXPECT_EQ(game.Entered(UIPanelType::Loss), 1);
    EXPECT_FALSE(walker->CanInput);
    EXPECT_FALSE(walker->canMove);
    EXPECT_EQ(shoe->playable.get(), timeline);
    shoe->OnTriggerEnter(hole);
    EXPECT_EQ(game.Entered(UIPanelType::Loss), 1);
    // The timeline still plays right after the contact; the shoe keeps it in playable, and it has
    // stopped within the next four steps.
    EXPECT_TRUE(timeline->isPlaying());
    game.Step(4);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(Shoe, StickyShoesPrintTwoFootprintsOnTheTrackThenNone) {
    engine::Collider* track = Tagged("T");
    engine::Collider* other = Tagged("Untagged");
    // Set by hand in place of stepping on something sticky.
    shoe->FeetCount = 2;
    shoe->OnTriggerEnter(other);
    EXPECT_EQ(shoe->FeetCount, 2);
    // Three contacts take the count from 2 to 1 to 0, and the last one prints nothing.
    for (int i = 0; i < 3; ++i)
        shoe->OnTriggerEnter(track);
    EXPECT_EQ(shoe->FeetCount, 0);
    EXPECT_EQ(Prints("Lfeet"), 2);
    EXPECT_EQ(Prints("Rfeet"), 0);
}

TEST_F(Shoe, TheTrackAloneLeavesNoPrint) {
    shoe->OnTriggerEnter(Tagged("T"));
    EXPECT_EQ(Prints("Lfeet"), 0);
    // Entered gives -1, not 0, for a panel that was not opened.
    EXPECT_EQ(game.Entered(UIPanelType::Loss), -1);
}

}  // namespace
}  // namespace stompwalk::test
