// The level's key bar: a key lights its icon at once, slides the bar in, settles the count and the lottery
// when the slide-in ends, saves, and slides out again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/key_item.h"
#include "ui/key_panel_controller.h"

namespace stompwalk::test {
namespace {

class KeyBar : public LevelPanels {
  protected:
    // The base class goes first, because the level it sets up holds the bar looked for here.
    void SetUp() override {
        LevelPanels::SetUp();
        engine::GameObject* obj = engine::GameObject::Find("KeyPanel");
        ASSERT_NE(obj, nullptr);
        bar = obj->GetComponent<KeyPanelController>();
        rect = obj->GetComponent<engine::RectTransform>();
    }
    // Writes the counts straight into the player data and refreshes the icons. No pickup event is
    // sent, so the bar neither slides nor saves.
    void Hold(int keys, int max = 3) {
        gm().Player.MaxKeyCount = max;
        gm().Player.CurKeyCount = keys;
        bar->updateItems();
    }
    void PickUp() { GameEventManager::Instance().Invoke(EventID::UpdateKayItem, 1); }
    // Reads the icons in hierarchy order, inactive ones too, and checks on the way that each shows
    // exactly one of its two images: yellow when lit, gray when not.
    std::vector<bool> Lit() {
        std::vector<bool> lit;
        for (KeyItem* item : bar->gameObject->GetComponentsInChildren<KeyItem>(true)) {
            lit.push_back(item->IsActivate());
            EXPECT_EQ(item->imgYellow->gameObject->activeSelf(), item->IsActivate());
            EXPECT_NE(item->imgGray->gameObject->activeSelf(), item->IsActivate());
        }
        return lit;
    }
    // Parses the save itself rather than asking the manager, so it tells when the count was really
    // written.
    int SavedKeys() { return nlohmann::json::parse(ReadSave())[GameManager::kPlayerKey]["CurKeyCount"]; }
    float X() { return rect->anchoredPosition().x; }

    KeyPanelController* bar = nullptr;
    engine::RectTransform* rect = nullptr;
};

TEST_F(KeyBar, AKeyLightsAtOnceSlidesInSavesAndSlidesOut) {
    Hold(1);
    EXPECT_EQ(X(), KeyPanelController::kHiddenX);
    // At rest beside the canvas, where a wide window would show it: not drawn.
    const auto drawn = [&] { return engine::CanvasGroup::AlphaAt(bar->gameObject) > 0.0f; };
    EXPECT_FALSE(drawn());
    PickUp();
    EXPECT_TRUE(drawn());
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(SavedKeys(), 0);  // not yet: the save waits for the slide-in
    h.Step(15);
    EXPECT_GT(X(), KeyPanelController::kShownX);
    EXPECT_LT(X(), KeyPanelController::kHiddenX);
    EXPECT_EQ(SavedKeys(), 0);
    // In view after a second, and saved then.
    int frames = 15;
    while (X() != KeyPanelController::kShownX && frames < 60) {
        h.Step(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 30.0f, KeyPanelController::kSlideInSeconds, 2.0f / 30.0f);
    EXPECT_EQ(SavedKeys(), 2);
    EXPECT_FALSE(gm().IsShowLottery);
    // It stays 1.5 s, then takes half a second to go.
    h.Step(43);
    EXPECT_EQ(X(), KeyPanelController::kShownX);
    h.Step(20);
    EXPECT_EQ(X(), KeyPanelController::kHiddenX);
    EXPECT_FALSE(drawn());
}

TEST_F(KeyBar, TheKeyThatFillsTheBarMakesTheLotteryDueAndMoreIsClampedBack) {
    Hold(2);
    PickUp();
    EXPECT_FALSE(gm().IsShowLottery);
    // 31 frames are 1.03 s, just past the slide-in that settles the lottery.
    h.Step(31);
    EXPECT_TRUE(gm().IsShowLottery);
    EXPECT_EQ(gm().Player.CurKeyCount, 3);

    gm().IsShowLottery = false;
    PickUp();
    // The count may exceed the maximum until the bar settles: 4 of 3 here, cut back to 3 when the
    // slide-in ends.
    EXPECT_EQ(gm().Player.CurKeyCount, 4);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true}));
    h.Step(31);
    EXPECT_EQ(gm().Player.CurKeyCount, 3);
    EXPECT_TRUE(gm().IsShowLottery);
    EXPECT_EQ(SavedKeys(), 3);
}

TEST_F(KeyBar, ABarTornDownMidSlideStillSettlesAndSaves) {
    Hold(2);
    PickUp();
    h.Step(5);
    // Five frames in, the slide is far from done, so tearing down the bar has to do the settling
    // and saving itself.
    ASSERT_TRUE(bar->settlePending());
    engine::Destroy(engine::GameObject::Find("KeyCanvas"));
    h.Step(1);
    EXPECT_TRUE(gm().IsShowLottery);
    EXPECT_EQ(SavedKeys(), 3);
    // Gone, it no longer counts keys.
    PickUp();
    EXPECT_EQ(gm().Player.CurKeyCount, 3);
}

TEST_F(KeyBar, ABarWithFewerIconsThanKeySlotsLightsWhatItHas) {
    // Four keys of five are held but there are only three icons; updating must stop at the last
    // icon, also when the fifth key comes.
    Hold(4, 5);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true}));
    PickUp();
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace stompwalk::test
