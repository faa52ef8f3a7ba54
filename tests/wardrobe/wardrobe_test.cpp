// The wardrobe's shell, its shoe, foot and strap pages and the star page, opened in a booted game.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/ui/level_loop_fixture.h"
#include "wardrobe/bag_item.h"
#include "wardrobe/hot_panel_controller.h"
#include "wardrobe/skin_bag_panel.h"
#include "wardrobe/skin_picture.h"
#include "wardrobe/star_skin_bag_item.h"

namespace stompwalk::test {
namespace {

using T = SkinBagItemType;

// Reaches the wardrobe's widgets by their transform path, looked up anew on every call. The panel
// must already be built, so the tests call Open() before they use a helper that takes a path.
class WardrobePanels : public LevelPanels {
  protected:
    void Open() { panels().ShowPanel(UIPanelType::SkinBag, 109); }
    engine::GameObject* At(const std::string& path) { return Child(UIPanelType::SkinBag, path); }
    // Neither the object nor the component is checked for null, so a path that does not exist in
    // the template crashes the test instead of failing an expectation.
    template <class C>
    C& Get(const std::string& path) {
        return *At(path)->GetComponent<C>();
    }
    HotPanelController& Page(const std::string& name) { return Get<HotPanelController>("bg/" + name); }
    // The id is part of the object's name: Cell("FootPage", 3) reads bg/FootPage/Items/Item3.
    BagItem& Cell(const std::string& page, int id) {
        return Get<BagItem>("bg/" + page + "/Items/Item" + std::to_string(id));
    }
    StarSkinBagItem& Star(int id) {
        return Get<StarSkinBagItem>("bg/StarPage/Items/Item" + std::to_string(id));
    }
    // Reads the button's state without pressing it, so a test can ask while the panel has to stay
    // open.
    bool CloseUsable() { return Get<engine::Button>("btnClose").IsInteractable(); }
};

TEST_F(WardrobePanels, OpeningRefreshesOnceHidesTheBannerAndClosingReturnsToTheMenu) {
    // Watched before Open() so that the opening's own refresh is counted. The reference stays
    // valid while other events are watched, because the vectors live in a std::map.
    std::vector<int>& refreshes = Watch(EventID::UpdateSkinBag);
    // Events() counts over the whole run, so the test compares against a baseline instead of a
    // fixed number.
    const int shops = Events("Behavior", "click", "SHOP");
    Open();
    EXPECT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(Events("Behavior", "click", "SHOP"), shops + 1);
    EXPECT_FALSE(SDK::Instance()->marReceive->bannerShown());
    EXPECT_TRUE(At("bg/ShoePage")->activeSelf());

    ASSERT_TRUE(Click(UIPanelType::SkinBag, "btnClose"));
    EXPECT_FALSE(IsOpen(UIPanelType::SkinBag));
    EXPECT_TRUE(IsOpen(UIPanelType::Main));
    engine::Transform* main = panels().FindPanel(UIPanelType::Main)->transform;
    // The last sibling index means the menu comes after all the other children of its parent.
    EXPECT_EQ(main->GetSiblingIndex(), main->parent()->childCount() - 1);
    EXPECT_TRUE(SDK::Instance()->marReceive->bannerShown());
    Open();
    EXPECT_EQ(refreshes.size(), 2u);
    EXPECT_EQ(Events("Behavior", "click", "SHOP"), shops + 2);
}

TEST_F(WardrobePanels, TabsShowAndRefreshTheirPageAndHideTheOldOneUnrefreshed) {
    Open();
    // Read after Open(), so the two further impressions expected below come from the single tab
    // click.
    const int impressions = Events("Ad", "impression", "diamond");
    // Both bags change behind the open panel's back. The cells keep the state of the opening
    // refresh until their page is refreshed, so a cell's state tells whether its page was: foot 3
    // turns owned at once, shoe 4 only when its tab is chosen again.
    gm().Player.FootBag = {0, 3};
    gm().Player.ShoeBag = {0, 4};
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/Tabs/tabFoot"));
    EXPECT_EQ(Events("Ad", "impression", "diamond"), impressions + 2);
    EXPECT_FALSE(At("bg/ShoePage")->activeSelf());
    EXPECT_TRUE(At("bg/FootPage")->activeSelf());
    EXPECT_EQ(Cell("FootPage", 3).ItemType, T::AreUnlocked);
    // The shoe page went without a refresh.
    EXPECT_EQ(Cell("ShoePage", 4).ItemType, T::CanNotUnlocked);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/Tabs/tabShoe"));
    EXPECT_EQ(Cell("ShoePage", 4).ItemType, T::AreUnlocked);
}

TEST_F(WardrobePanels, UnlockIsAvailableFromExactlyThePriceAndNeverAtTheLastStep) {
    struct Case {
        int step, score;
        bool available;
    };
    // Step 1 costs 300; step 9 is the end of the chain.
    const std::vector<Case> cases = {{1, 300, true}, {1, 299, false}, {9, 0, false}, {9, 100000, false}};
    // Watch() would log these payloads as 0, since it keeps only std::int32_t values, so a
    // listener of its own stores the bools.
    std::vector<bool> dots;
    GameEventManager::Instance().AddListener(
        EventID::UpdateRadDot,
        EventDelegateCallBack(&dots, "dot", [&dots](const EventInfo& e) { dots.push_back(e.As<bool>()); }));
    Open();
    // The record is written directly, so the button has to be recomputed by hand for each case.
    // Step 9 with a score of 0 matters because its price is 0 too: comparing score with price
    // alone would call it available.
    for (const Case& c : cases) {
        gm().Player.ShoeUnlockLevel = c.step;
        gm().Player.Score = c.score;
        Page("ShoePage").updateBtnUnlockState();
        SCOPED_TRACE("step " + std::to_string(c.step) + " score " + std::to_string(c.score));
        EXPECT_EQ(Get<engine::Button>("bg/ShoePage/btnUnlock").interactable, c.available);
        EXPECT_EQ(At("bg/ShoePage/btnUnlock/imgMask")->activeSelf(), !c.available);
        EXPECT_EQ(dots.back(), c.available);
    }
    // The loop ended on step 9, so the label read here is the one for the end of the chain.
    EXPECT_EQ(Get<engine::Text>("bg/ShoePage/btnUnlock/txtValue").text, "MAX");
}

TEST_F(WardrobePanels, AWatchedVideoGivesExactly150AndCanMakeTheUnlockAvailable) {
    Open();
    // One video short of the first price: 150 + 150 = 300. The score is set after the opening,
    // hence the explicit update before the button is read.
    gm().Player.Score = 150;
    Page("ShoePage").updateBtnUnlockState();
    ASSERT_FALSE(Get<engine::Button>("bg/ShoePage/btnUnlock").interactable);
    // The video closed early comes first: a reward given on the tap itself, not at the video's
    // end, would already show as 300.
    Videos(false);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/btnGetGold"));
    WaitForVideo();
    EXPECT_EQ(gm().Player.Score, 150);
    Videos(true);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/btnGetGold"));
    WaitForVideo();
    EXPECT_EQ(gm().Player.Score, 300);
    // No update is called by hand this time, so the payout itself has to bring the button up to
    // date.
    EXPECT_TRUE(Get<engine::Button>("bg/ShoePage/btnUnlock").interactable);
}

TEST_F(WardrobePanels, ChoosingAnOwnedCellWearsAndSavesALockedOneSavesNothing) {
    gm().Player.ShoeBag = {0, 2};
    Open();
    // Watched only after Open(), so the list holds just what the clicks cause.
    std::vector<int>& worn = Watch(EventID::UpdatePlayerSkin);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/Items/Item2"));
    EXPECT_EQ(worn, std::vector<int>{2});
    // Parsed from the file on disk, not from memory. With no save file ReadSave() gives an empty
    // string, on which the parser throws and the test fails.
    EXPECT_EQ(nlohmann::json::parse(ReadSave())["User"]["ShoeID"], 2);

    // A cell the template lets the player look at without owning it.
    BagItem& peek = Cell("ShoePage", 5);
    // Only the cell is changed, not the record: 5 is still missing from the bag, so choosing it
    // may preview the shoe but must not wear it.
    peek.ItemType = T::NotUnlocked;
    peek.UpdateState();
    std::vector<int>& looked = Watch(EventID::UpdateCurPlayerID);
    // Taken after shoe 2 was saved. Comparing the whole text catches any write that changes the
    // file, not only one to the shoe's id.
    const std::string before = ReadSave();
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/Items/Item5"));
    EXPECT_EQ(looked, std::vector<int>{5});
    EXPECT_EQ(worn, std::vector<int>{2});
    EXPECT_EQ(gm().Player.ShoeID, 2);
    EXPECT_EQ(ReadSave(), before);
    // A locked cell cannot be chosen at all.
    EXPECT_FALSE(Get<engine::Toggle>("bg/ShoePage/Items/Item6").IsInteractable());
}

TEST_F(WardrobePanels, OneCandidateHighlightsThreeTimesAndNoneChargesNothing) {
    // The shoe page has cells 0 to 8, so owning 0 to 7 leaves 8 as the only possible result and
    // makes the random choice predictable.
    gm().Player.ShoeBag = {0, 1, 2, 3, 4, 5, 6, 7};
    gm().Player.Score = 300;
    Open();
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock"));
    // Three highlights of 0.1 s in a row on the one cell: 0.3 s, nine frames.
    int frames = 0;
    // The highlight is checked before each step, so it must already be on in the frame of the
    // click. The limit of 30 frames ends the loop if the unlock never finishes.
    while (Page("ShoePage").unlocking() && frames < 30) {
        EXPECT_TRUE(At("bg/ShoePage/Items/Item8/Background/imgRandom")->activeSelf()) << frames;
        h.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(gm().Player.ShoeID, 8);
    EXPECT_EQ(gm().Player.Score, 0);

    // Every shoe owned, yet the step still sells: the tap ends at once, the close button untouched.
    gm().Player.Score = 450;
    // The first unlock moved the chain to step 2. Init() makes the page read the new score,
    // without which the button could not take the next tap.
    Page("ShoePage").Init();
    // Watched after the first unlock, whose own locking and releasing of the close button would
    // otherwise be in the list.
    std::vector<int>& closes = Watch(EventID::UpdateBtnClose);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock"));
    // Longer than the nine frames the unlock above took, so a late charge would show by now.
    h.Step(10);
    EXPECT_EQ(gm().Player.Score, 450);
    EXPECT_EQ(gm().Player.ShoeUnlockLevel, 2);
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(CloseUsable());
}

TEST_F(WardrobePanels, TheCloseButtonIsLockedOnlyWhileAnUnlockRuns) {
    gm().Player.Score = 300;
    Open();
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock"));
    EXPECT_FALSE(CloseUsable());
    EXPECT_FALSE(Click(UIPanelType::SkinBag, "btnClose"));
    EXPECT_TRUE(IsOpen(UIPanelType::SkinBag));
    ASSERT_TRUE(h.StepUntil([&] { return !Page("ShoePage").unlocking(); }, 200));
    // No frame passes between the end of the unlock and this check: the button must be free as
    // soon as unlocking() turns false.
    EXPECT_TRUE(CloseUsable());
    EXPECT_TRUE(Click(UIPanelType::SkinBag, "btnClose"));
}

TEST_F(WardrobePanels, FootAndStrapUnlocksGiveTheirKindAndLeaveTheStarPageAlone) {
    // Pointers to members let one body check both kinds: each case names the fields of the player
    // record and the event that its page should change.
    struct Case {
        const char* page;
        const char* tab;
        int PlayerData::*worn;
        int PlayerData::*step;
        std::vector<int> PlayerData::*bag;
        EventID wear;
    };
    const std::vector<Case> cases = {
        {"FootPage", "bg/Tabs/tabFoot", &PlayerData::FootID, &PlayerData::FootUnlockLevel,
         &PlayerData::FootBag, EventID::UpdatePlayerFoot},
        {"LinePage", "bg/Tabs/tabLine", &PlayerData::LineID, &PlayerData::LineUnlockLevel,
         &PlayerData::LineBag, EventID::UpdatePlayerLine}};
    Open();
    // Starts after the opening's refresh and must stay empty through both unlocks, since this
    // event is what refreshes the star page.
    std::vector<int>& shoeRefreshes = Watch(EventID::UpdateSkinBag);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        gm().Player.Score = 1000;
        ASSERT_TRUE(Click(UIPanelType::SkinBag, c.tab));
        // Each case has its own event, so this adds one listener per list. Watching the same event
        // twice would log every payload twice.
        std::vector<int>& worn = Watch(c.wear);
        // Read before the tap, because the unlock moves the step from 1 to 2 and the charge
        // expected is that of the step it leaves.
        const int price = Page(c.page).unlockData->Value;
        ASSERT_TRUE(Click(UIPanelType::SkinBag, std::string("bg/") + c.page + "/btnUnlock"));
        ASSERT_TRUE(h.StepUntil([&] { return !Page(c.page).unlocking(); }, 300));
        // The id is drawn at random, so the later expectations are built from whatever was given.
        const int given = gm().Player.*c.worn;
        EXPECT_NE(given, 0);
        EXPECT_EQ(gm().Player.*c.bag, (std::vector<int>{0, given}));
        EXPECT_EQ(gm().Player.*c.step, 2);
        EXPECT_EQ(gm().Player.Score, 1000 - price);
        EXPECT_FALSE(worn.empty());
        EXPECT_EQ(worn.back(), given);
        // Owned and locked cells show their backgrounds.
        EXPECT_EQ(Get<engine::Image>(std::string("bg/") + c.page + "/Items/Item" + std::to_string(given) +
                                     "/Background")
                      .sprite,
                  Cell(c.page, given).Sprites[2]);
        // Picks a cell that is surely not owned: 5, or 4 when 5 was the one given. The bag holds
        // only 0 and the given id.
        const int locked = given == 5 ? 4 : 5;
        EXPECT_EQ(Get<engine::Image>(std::string("bg/") + c.page + "/Items/Item" + std::to_string(locked) +
                                     "/Background")
                      .sprite,
                  Cell(c.page, locked).Sprites[3]);
    }
    EXPECT_TRUE(shoeRefreshes.empty());
}

TEST_F(WardrobePanels, ABagIdWithoutACellLeavesTheOtherCellsRight) {
    // 42 has no cell on any page and stands before 3, so a refresh that gave up at the unknown id
    // would leave 3 locked.
    gm().Player.ShoeBag = {0, 42, 3, 10};
    gm().Player.ShoeID = 3;
    Open();
    for (int id = 0; id < 9; ++id) {
        const bool owned = id == 0 || id == 3;
        EXPECT_EQ(Cell("ShoePage", id).ItemType, owned ? T::AreUnlocked : T::CanNotUnlocked) << id;
        EXPECT_EQ(Get<engine::Toggle>("bg/ShoePage/Items/Item" + std::to_string(id)).isOn(), id == 3) << id;
        EXPECT_EQ(Cell("ShoePage", id).icon->gameObject->GetComponent<SkinPicture>()->silhouette(), !owned)
            << id;
    }
    // 10 is a star skin: owned there.
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/Tabs/tabStar"));
    EXPECT_EQ(Star(10).ItemType, T::AreUnlocked);
}

TEST_F(WardrobePanels, StarFragmentsFollowTheCounterAndTheVideoNamesTheSkin) {
    // Skin 9 is past its target with 7 of 3, skin 11 is short of it with 1 of 5, and skin 10 has
    // no record.
    gm().Player.StarSkinBag = {{.SkinID = 9, .CurCount = 7, .MaxCount = 3},
                               {.SkinID = 11, .CurCount = 1, .MaxCount = 5}};
    Open();
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/Tabs/tabStar"));
    EXPECT_EQ(Star(11).Placement(), "shoe_11");
    EXPECT_EQ(Star(11).txtCount->text, "1/5");
    // No record: the count keeps its template text.
    EXPECT_EQ(Star(10).txtCount->text, "0/0");

    Videos(false);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/StarPage/Items/Item11/imgNotUnlock/btnUnlock"));
    WaitForVideo();
    EXPECT_EQ(Star(11).txtCount->text, "1/5");
    Videos(true);
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/StarPage/Items/Item11/imgNotUnlock/btnUnlock"));
    WaitForVideo();
    EXPECT_EQ(Star(11).txtCount->text, "2/5");
    // Index 1 is skin 11, the second record in the bag set above.
    EXPECT_EQ(nlohmann::json::parse(ReadSave())["User"]["StarSkinBag"][1]["CurCount"], 2);

    // Already past its target: one more video unlocks it.
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/StarPage/Items/Item9/imgNotUnlock/btnUnlock"));
    // Videos(true) still holds, so this one is rewarded too. The skin is not just unlocked but
    // worn at once, as the shoe id and the toggle show.
    WaitForVideo();
    EXPECT_EQ(Star(9).ItemType, T::AreUnlocked);
    EXPECT_EQ(gm().Player.ShoeID, 9);
    EXPECT_TRUE(Star(9).btn->isOn());

    // A skin gained elsewhere shows owned at the next refresh, its counter untouched.
    gm().InsertSkinItemToBag(11);
    GameEventManager::Instance().Invoke(EventID::UpdateSkinBag);
    EXPECT_EQ(Star(11).ItemType, T::AreUnlocked);
    // Still 2 of 5: owning the skin comes from the bag, not from a full counter.
    EXPECT_EQ(gm().StarSkin(11)->CurCount, 2);
    EXPECT_FALSE(Star(11).imgNotUnlock->gameObject->activeSelf());
}

TEST_F(WardrobePanels, WearingAStarSkinNoPageChoosesAnotherShoeOnItsOwn) {
    gm().Player.ShoeBag = {0, 9, 11};
    gm().Player.ShoeID = 11;
    Open();
    // Gives anything put off to a later frame time to run, so that a toggle switching itself on
    // would be seen.
    h.Step(3);
    for (int id = 0; id < 9; ++id)
        EXPECT_FALSE(Get<engine::Toggle>("bg/ShoePage/Items/Item" + std::to_string(id)).isOn()) << id;
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/Tabs/tabStar"));
    h.Step(3);
    EXPECT_TRUE(Star(11).btn->isOn());
    // 9 is owned as well, so being owned must not be enough to turn a toggle on.
    EXPECT_FALSE(Star(9).btn->isOn());
    EXPECT_FALSE(Star(10).btn->isOn());
    EXPECT_EQ(gm().Player.ShoeID, 11);
    // The test set 11 only in memory, so finding it on disk shows that no save made along the way
    // replaced the star skin with another shoe.
    EXPECT_EQ(nlohmann::json::parse(ReadSave())["User"]["ShoeID"], 11);
    // Shoe 0 can be chosen again from the shoe page.
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/Tabs/tabShoe"));
    ASSERT_TRUE(Click(UIPanelType::SkinBag, "bg/ShoePage/Items/Item0"));
    EXPECT_EQ(gm().Player.ShoeID, 0);
}

}  // namespace
}  // namespace stompwalk::test
