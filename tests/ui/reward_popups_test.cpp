// The reward popups between two levels: the new-skin popup, the gift box and the new-item popup.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/gift_box_panel.h"
#include "ui/new_item_panel.h"
#include "ui/new_skin_panel.h"

namespace stompwalk::test {
namespace {

// The base fixture leaves each test inside level 1, so leading on once means level 2 unless the
// test sets another level.
class Popups : public LevelPanels {
  protected:
    NewSkinPanel& popup() { return Panel<NewSkinPanel>(UIPanelType::NewSkin); }
    bool Owns(int id) {
        const auto& bag = gm().Player.ShoeBag;
        return std::find(bag.begin(), bag.end(), id) != bag.end();
    }
    // Owns every shoe skin but `left`.
    void OwnAllBut(const std::vector<int>& left) {
        // The skins have IDs 0 to 11; with `left` = {4} the bag gets 0 to 3 and 5 to 11, and 4 is
        // the one skin still to be drawn.
        for (int id = 0; id < 12; ++id)
            if (std::find(left.begin(), left.end(), id) == left.end()) gm().InsertSkinItemToBag(id);
        // Puts a known shoe on, so that a different ShoeID later can be credited to the claim.
        gm().Player.ShoeID = 0;
    }
};

TEST_F(Popups, DeclineKeepsTheSkinUnownedAndAdvancesExactlyOneLevel) {
    panels().ShowPanel(UIPanelType::NewSkin, -1);
    const int drawn = popup().skinId;
    ASSERT_GE(drawn, 1);  // skin 0 is owned from the start
    EXPECT_EQ(popup().imgIcon->sprite, popup().Icons[drawn]);
    EXPECT_EQ(Events("Ad", "impression", "CLAIM"), 1);
    ASSERT_TRUE(Click(UIPanelType::NewSkin, "btnNext"));
    EXPECT_EQ(Events("Ad", "Click", "Nothanks"), 1);
    EXPECT_FALSE(IsOpen(UIPanelType::NewSkin));
    EXPECT_TRUE(IsOpen(UIPanelType::Loading1));
    EXPECT_FALSE(Owns(drawn));
    // Reloading replaces the player data in memory with the saved file, so level 2 here shows that
    // the step was written to disk.
    gm().LoadData();
    EXPECT_EQ(gm().Player.CurLevelID, 2);
}

TEST_F(Popups, ClaimAfterAFailedVideoGivesOneSkinAndOneLevel) {
    OwnAllBut({4});
    auto& skins = Watch(EventID::UpdatePlayerSkin);
    panels().ShowPanel(UIPanelType::NewSkin, -1);
    EXPECT_EQ(popup().skinId, 4);  // one skin left: always that one
    // A video closed early gives no reward: the popup stays open and the skin unowned, so the same
    // button can be pressed again.
    Videos(false);
    ASSERT_TRUE(Click(UIPanelType::NewSkin, "btnClaim"));
    WaitForVideo();
    EXPECT_TRUE(IsOpen(UIPanelType::NewSkin));
    EXPECT_FALSE(Owns(4));
    Videos(true);
    ASSERT_TRUE(Click(UIPanelType::NewSkin, "btnClaim"));
    WaitForVideo();
    EXPECT_FALSE(IsOpen(UIPanelType::NewSkin));
    EXPECT_TRUE(Owns(4));
    EXPECT_EQ(gm().Player.ShoeID, 4);
    EXPECT_TRUE(gm().NotUnlockSkin.empty());
    // A single entry: the failed attempt sent no skin change.
    EXPECT_EQ(skins, (std::vector<int>{4}));
    gm().LoadData();
    EXPECT_EQ(gm().Player.CurLevelID, 2);
    EXPECT_TRUE(Owns(4));
}

TEST_F(Popups, NewSkinWithNothingLeftOnlyLeadsOn) {
    OwnAllBut({});
    panels().ShowPanel(UIPanelType::NewSkin, -1);
    // -1 stands for no skin to offer, so the claim button is hidden and the next button leads on.
    EXPECT_EQ(popup().skinId, -1);
    EXPECT_FALSE(popup().btnClaim->gameObject->activeSelf());
    ASSERT_TRUE(Click(UIPanelType::NewSkin, "btnNext"));
    EXPECT_EQ(gm().Player.CurLevelID, 2);
}

TEST_F(Popups, GiftBoxOpensThenGivesShoeOneOnceAndLeadsOn) {
    auto& bags = Watch(EventID::UpdateSkinBag);
    auto& skins = Watch(EventID::UpdatePlayerSkin);
    panels().ShowPanel(UIPanelType::GiftBox, -1);
    EXPECT_EQ(Design("LevelPass_Level1"), 1);
    auto& box = Panel<GiftBoxPanel>(UIPanelType::GiftBox);
    EXPECT_FALSE(box.btnClaim->gameObject->activeSelf());
    ASSERT_TRUE(Click(UIPanelType::GiftBox, "btnOpen"));
    EXPECT_EQ(box.animator->GetInteger("State"), 1);
    // The claim button is hidden until the box has been opened; 25 frames, a little over 0.8 s,
    // are enough for it to appear.
    h.Step(25);
    ASSERT_TRUE(Click(UIPanelType::GiftBox, "btnClaim"));
    EXPECT_FALSE(IsOpen(UIPanelType::GiftBox));
    EXPECT_EQ(gm().Player.ShoeBag, (std::vector<int>{0, 1}));
    EXPECT_EQ(gm().Player.ShoeID, 1);
    EXPECT_EQ(gm().Player.CurLevelID, 2);
    EXPECT_EQ(bags.size(), 1u);
    EXPECT_EQ(skins, (std::vector<int>{1}));
    // Claimed again: still one skin 1 in the bag.
    panels().ShowPanel(UIPanelType::GiftBox, -1);
    // Calls the handler directly, without opening the box again. Skin 1 is not added twice, yet
    // the level still moves on from 2 to 3.
    box.btnClaim_OnClick();
    EXPECT_EQ(gm().Player.ShoeBag, (std::vector<int>{0, 1}));
    EXPECT_EQ(gm().Player.CurLevelID, 3);
}

TEST_F(Popups, NewItemShowsTheLevelsPrizeAndLeadsOnWithoutSaving) {
    gm().Player.CurLevelID = 3;  // IconID 2
    // The file's text before the popup. The claim moves the level from 3 to 4 in memory, and the
    // equal text at the end shows that the file did not change.
    const std::string saved = ReadSave();
    panels().ShowPanel(UIPanelType::NewItem, -1);
    auto& item = Panel<NewItemPanel>(UIPanelType::NewItem);
    EXPECT_EQ(item.imgItem->sprite, item.Sprites[2]);
    ASSERT_TRUE(Click(UIPanelType::NewItem, "btnClaim"));
    EXPECT_FALSE(IsOpen(UIPanelType::NewItem));
    EXPECT_EQ(gm().Player.CurLevelID, 4);
    EXPECT_EQ(ReadSave(), saved);
}

}  // namespace
}  // namespace stompwalk::test
