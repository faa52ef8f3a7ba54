// The key chest lottery: a visit, the chests a key opens, the prizes they give, the "GET+3" video and the
// way out to the win screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/ui/level_loop_fixture.h"
#include "wardrobe/lottery_item.h"
#include "wardrobe/lottery_panel.h"

namespace stompwalk::test {
namespace {

// Sets only the id and the diamond amount; the item fields and IsSpecial keep the defaults of the
// struct.
LotteryData Common(int id, int num) {
    return {.ID = id, .Num = num};
}
// Item and icon are separate numbers: type and item decide what the player is given, while icon is
// the index into the Icons of the panel and of the chest.
LotteryData Special(int id, int type, int item, int icon) {
    return {.ID = id, .ItemID = item, .ItemType = type, .IsSpecial = true, .IconID = icon};
}

// Fixture for lottery visits. Chance enters through the panel's chanceDraw, which tests replace to
// fix the outcome of a draw. An empty scores list means that no diamonds were paid.
class Lottery : public LevelPanels {
  protected:
    void SetUp() override {
        LevelPanels::SetUp();
        scores = &Watch(EventID::UpdateScore);
    }
    LotteryPanel& panel() { return Panel<LotteryPanel>(UIPanelType::Lottery); }
    std::vector<LotteryItem*> chests() {
        return panel().gameObject->GetComponentsInChildren<LotteryItem>(false);
    }
    // A visit with `keys` of `max` keys, one special prize and one common prize of 20 unless given.
    void Open(int keys, int max = 3) {
        gm().Player.MaxKeyCount = max;
        gm().Player.CurKeyCount = keys;
        // Opening the panel clears this flag, so it is set again for each visit.
        gm().IsShowLottery = true;
        panels().ShowPanel(UIPanelType::Lottery, 101);
    }
    bool Tap(int chest) { return Click(UIPanelType::Lottery, "LotteryBox/Chest" + std::to_string(chest)); }
    bool Shown(const char* button) { return Child(UIPanelType::Lottery, button)->activeSelf(); }
    // The sprites come in slot order, and keys are spent from the end: one of three spent gives
    // held, held, spent.
    std::vector<std::string> KeySprites() {
        std::vector<std::string> sprites;
        for (auto* image : Child(UIPanelType::Lottery, "keys")->GetComponentsInChildren<engine::Image>(true))
            sprites.push_back(image->sprite);
        return sprites;
    }
    // Reads and parses the save on every call, so a check sees what is on disk now and not the
    // live player data.
    nlohmann::json Saved() { return nlohmann::json::parse(ReadSave())[GameManager::kPlayerKey]; }
    // A draw of 0.99 misses the one-in-ten chance of a normal visit, so chests give common prizes.
    // It cannot hold the special prize back when the common pool is empty.
    void Never() {
        panel().chanceDraw = [] { return 0.99; };
    }

    std::vector<int>* scores = nullptr;
};

TEST_F(Lottery, AVisitStartsWithTheKeysHeldAndChestsClosed) {
    gm().SpecialPrizePool.Datas = {Special(3, ItemType::Shoe, 8, 3)};
    Open(3);
    EXPECT_FALSE(gm().IsShowLottery);
    EXPECT_EQ(panel().PrizeCount, 9);
    EXPECT_FALSE(panel().HasSpecialPrize);
    // The special prize is chosen as the visit opens, so its icon can be shown in advance. Whether
    // it comes out is decided chest by chest.
    ASSERT_TRUE(panel().SpecialPrize);
    EXPECT_EQ(panel().SpecialPrize->ID, 3);
    EXPECT_EQ(panel().imgIcon->sprite, panel().Icons[3]);
    EXPECT_EQ(KeySprites(), (std::vector<std::string>(3, "UIKeyHeld")));
    EXPECT_FALSE(Shown("btnGet"));
    EXPECT_FALSE(Shown("btnClose"));
    EXPECT_EQ(Events("Ad", "impression", "GET+3"), 1);
    for (LotteryItem* chest : chests()) {
        EXPECT_FALSE(chest->isOpened);
        EXPECT_TRUE(chest->imgBox->gameObject->activeSelf());
        EXPECT_FALSE(chest->imgbgLock->gameObject->activeSelf());
    }
}

TEST_F(Lottery, AKeyOpensAChestAndTurnsItOverToItsDiamondsThenSaves) {
    gm().CommonPrizePool = {Common(8, 30)};
    Open(3);
    Never();
    gm().Player.Score = 5;
    ASSERT_TRUE(Tap(4));
    LotteryItem* chest = chests()[4];
    EXPECT_TRUE(chest->isOpened);
    EXPECT_EQ(gm().Player.CurKeyCount, 2);
    EXPECT_EQ(panel().PrizeCount, 8);
    EXPECT_EQ(*scores, (std::vector<int>{30}));
    EXPECT_EQ(gm().Player.Score, 35);
    EXPECT_EQ(chest->txtMultiTips->text, "30");
    EXPECT_TRUE(chest->multiTips->activeSelf());
    EXPECT_FALSE(chest->singleTips->activeSelf());
    EXPECT_EQ(KeySprites(), (std::vector<std::string>{"UIKeyHeld", "UIKeyHeld", "UIKeySpent"}));
    // The diamonds fly out at once; the turn-over and its save come 0.3 s later.
    for (auto& diamond : chest->diamondIcons)
        EXPECT_TRUE(diamond->gameObject->activeSelf());
    EXPECT_TRUE(chest->imgBox->gameObject->activeSelf());
    // Twelve frames at 30 a second are 0.4 s, just past the 0.3 s delay.
    h.Step(12);
    EXPECT_FALSE(chest->imgBox->gameObject->activeSelf());
    EXPECT_TRUE(chest->imgbgLock->gameObject->activeSelf());
    EXPECT_FALSE(chest->imgbgUnLock->gameObject->activeSelf());
    // The turn must end at no rotation at all; the small tolerance only allows for float error.
    EXPECT_NEAR(glm::length(chest->item->transform->rotation() - engine::IdentityRotation()), 0.0f, 1e-4f);
    EXPECT_EQ(Saved()["CurKeyCount"], 2);
    // The diamonds reach the counter and hide again.
    h.Step(60);
    for (auto& diamond : chest->diamondIcons) {
        EXPECT_FALSE(diamond->gameObject->activeSelf());
        EXPECT_EQ(diamond->transform->localPosition(), engine::Vector3(0.0f));
    }
}

TEST_F(Lottery, AQuickDoubleTapSpendsOneKeyAndAnOpenChestOrNoKeyIsIgnored) {
    Open(2);
    Never();
    ASSERT_TRUE(Tap(0));
    // The handler is called directly to stand for the second tap, which arrives before the chest
    // has turned. The chest has to count as opened from the first tap, or a second key would be
    // spent.
    chests()[0]->btnThis_OnClick();
    EXPECT_EQ(gm().Player.CurKeyCount, 1);
    EXPECT_EQ(scores->size(), 1u);
    ASSERT_TRUE(Tap(1));
    EXPECT_EQ(gm().Player.CurKeyCount, 0);
    // No key is left, so the chest stays closed and the count stays at 9 - 2 = 7.
    chests()[2]->btnThis_OnClick();
    EXPECT_FALSE(chests()[2]->isOpened);
    EXPECT_EQ(panel().PrizeCount, 7);
}

TEST_F(Lottery, TheLastKeyOffersTheVideoAndTheCloseAtOnce) {
    Open(1);
    ASSERT_TRUE(Tap(0));
    EXPECT_TRUE(Shown("btnGet"));
    EXPECT_TRUE(Shown("btnClose"));
    EXPECT_TRUE(chests()[0]->imgBox->gameObject->activeSelf());  // still turning
}

TEST_F(Lottery, TheLastChestWithKeysLeftShowsTheCloseAndNoVideo) {
    // Twelve keys for nine chests leave 12 - 9 = 3 with nothing to open. More keys would be of no
    // use then, but without the close button the player could not leave.
    Open(12, 12);
    Never();
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(Tap(i));
    EXPECT_EQ(gm().Player.CurKeyCount, 3);
    EXPECT_TRUE(Shown("btnClose"));
    EXPECT_FALSE(Shown("btnGet"));
}

TEST_F(Lottery, TheVideoGivesThreeKeysUpToTheBarAndSavesThemAtOnce) {
    Open(1);
    ASSERT_TRUE(Tap(0));
    // Lets the first chest turn and make its delayed save, which holds 0 keys. The 2 found on disk
    // at the end can then come only from the video.
    h.Step(12);
    Videos(false);
    ASSERT_TRUE(Click(UIPanelType::Lottery, "btnGet"));
    WaitForVideo();
    EXPECT_EQ(gm().Player.CurKeyCount, 0);
    EXPECT_TRUE(Shown("btnGet"));

    Videos(true);
    // Lowering the bar makes the limit visible: 0 + 3 would be 3, but the count stops at 2.
    gm().Player.MaxKeyCount = 2;
    ASSERT_TRUE(Click(UIPanelType::Lottery, "btnGet"));
    WaitForVideo();
    EXPECT_EQ(gm().Player.CurKeyCount, 2);
    EXPECT_FALSE(Shown("btnGet"));
    // On disk before any chest turns: a player who quits now keeps them.
    EXPECT_EQ(Saved()["CurKeyCount"], 2);
}

TEST_F(Lottery, TheSpecialPrizeComesOutAtMostOnceAndIsCertainPastEightClosedChests) {
    gm().SpecialPrizePool.Datas = {Special(9, 9, 0, 2)};  // a kind the game does not hand out
    Open(3);
    int draws = 0;
    // The draw's largest value: a certain chance must not miss on it.
    panel().chanceDraw = [&] {
        ++draws;
        return 1.0;
    };
    // The tapped chest is taken off before the chance is worked out: 10 - 1 = 9 is past eight, so
    // the prize is certain. A normal visit starts at 9, and its first tap already leaves 8.
    panel().PrizeCount = 10;
    ASSERT_TRUE(Tap(0));
    EXPECT_TRUE(panel().HasSpecialPrize);
    EXPECT_TRUE(chests()[0]->singleTips->activeSelf());
    EXPECT_FALSE(chests()[0]->multiTips->activeSelf());
    // An unknown kind shows its icon, gives nothing and stays in the pool.
    EXPECT_EQ(chests()[0]->imgSingleTipsIcon->sprite, chests()[0]->Icons[2]);
    EXPECT_EQ(gm().SpecialPrizePool.Datas.size(), 1u);
    EXPECT_TRUE(scores->empty());
    ASSERT_TRUE(Tap(1));
    ASSERT_TRUE(Tap(2));
    // The first tap draws even though the prize is certain. The two later taps find the prize
    // already out and skip the draw.
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(chests()[1]->multiTips->activeSelf());
    EXPECT_EQ(scores->size(), 2u);

    // With eight or fewer closed it is one in ten.
    Open(1);
    // The comparison is strict: 0.1 itself misses and 0.0999 hits. Each new visit also clears
    // HasSpecialPrize, so the result of the visit before does not carry over.
    panel().chanceDraw = [] { return 0.1; };
    ASSERT_TRUE(Tap(0));
    EXPECT_FALSE(panel().HasSpecialPrize);
    Open(1);
    panel().chanceDraw = [] { return 0.0999; };
    ASSERT_TRUE(Tap(0));
    EXPECT_TRUE(panel().HasSpecialPrize);
}

TEST_F(Lottery, AWonShoeSkinIsWornLeavesThePoolAndMovesTheUnlockStepOn) {
    gm().SpecialPrizePool.Datas = {Special(1, ItemType::Shoe, 6, 1)};
    // Read before the win, because the win itself moves ShoeUnlockLevel on to the NextID of this
    // step.
    const int step = gm().Player.ShoeUnlockLevel;
    Open(1);
    panel().chanceDraw = [] { return 0.0; };
    ASSERT_TRUE(Tap(3));
    EXPECT_EQ(gm().Player.ShoeID, 6);
    EXPECT_NE(std::find(gm().Player.ShoeBag.begin(), gm().Player.ShoeBag.end(), 6),
              gm().Player.ShoeBag.end());
    EXPECT_TRUE(gm().SpecialPrizePool.Datas.empty());
    EXPECT_EQ(gm().Player.ShoeUnlockLevel, gm().SkinUnlockDatas.at(step).NextID);
    // The copy of the prize outlives its record in the pool.
    ASSERT_TRUE(panel().SpecialPrize);
    EXPECT_EQ(panel().SpecialPrize->ItemID, 6);
    EXPECT_EQ(Saved()["ShoeID"], 6);
}

TEST_F(Lottery, WithNoCommonPrizeAChestGivesTheSpecialPrizeThenNothingAndStillTurns) {
    // With nothing common to give, the first chest falls back on the special prize although the
    // draw misses. The second finds neither, so it shows "0" and sends no score, yet still costs
    // its key: 3 - 2 = 1.
    gm().CommonPrizePool.clear();
    gm().SpecialPrizePool.Datas = {Special(6, ItemType::Line, 4, 6)};
    Open(3);
    Never();
    ASSERT_TRUE(Tap(0));
    EXPECT_TRUE(panel().HasSpecialPrize);
    EXPECT_EQ(gm().Player.LineID, 4);
    ASSERT_TRUE(Tap(1));
    EXPECT_TRUE(chests()[1]->multiTips->activeSelf());
    EXPECT_EQ(chests()[1]->txtMultiTips->text, "0");
    EXPECT_TRUE(scores->empty());
    // The save comes with the turn, so a chest without a prize has to turn as well, or the spent
    // keys would not reach the disk.
    h.Step(12);
    EXPECT_FALSE(chests()[1]->imgBox->gameObject->activeSelf());
    EXPECT_EQ(Saved()["CurKeyCount"], 1);
}

TEST_F(Lottery, CloseLeadsToTheWinScreenAndKeepsTheKeysLeft) {
    Open(1);
    // This spends the only key, which is what brings up the close button used next.
    ASSERT_TRUE(Tap(0));
    ASSERT_TRUE(Click(UIPanelType::Lottery, "btnClose"));
    EXPECT_FALSE(IsOpen(UIPanelType::Lottery));
    EXPECT_TRUE(IsOpen(UIPanelType::Win));
    // The next visit keeps what this one left of the close button.
    Open(3);
    EXPECT_TRUE(Shown("btnClose"));
}

}  // namespace
}  // namespace stompwalk::test
