/*
 * Gets the bot past loading, result and reward screens by tapping one button at a time. A call
 * picks the open screen's button, leaves it in view for a number of frames, then taps it and asks
 * the caller to wait. The return value says whether a screen holds the frame, so that the caller
 * does not walk or visit the wardrobe behind it.
 */
#include "game/bot/result_screens.h"

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/bot/panels.h"
#include "services/mar_receive.h"
#include "services/sdk.h"
#include "wardrobe/lottery_item.h"
#include "wardrobe/lottery_panel.h"

namespace stompwalk::bot {
namespace {

// Frames a result screen is looked at before its button is pressed, as a player reads it.
constexpr int kLookFrames = 20;

}  // namespace

bool ResultScreens::Play(bool leave, int& waitFrames) {
    if (IsOpen(UIPanelType::Loading) || IsOpen(UIPanelType::Loading1)) return true;
    engine::GameObject* target = nullptr;
    bool screen = true;
    // The first open panel in this order wins: with both NewSkin and Win open, NewSkin's button is
    // the target.
    if (IsOpen(UIPanelType::NewSkin)) {
        target = Child(UIPanelType::NewSkin, "btnNext");
    } else if (IsOpen(UIPanelType::Lottery)) {
        target = LotteryTarget();
        // A video on screen: the bot watches it to the end.
        if (!target) return true;
    } else if (IsOpen(UIPanelType::Win)) {
        target = Child(UIPanelType::Win, "btnNext");
    } else if (IsOpen(UIPanelType::Loss)) {
        target = Child(UIPanelType::Loss, "btnRetry");
    } else if (IsOpen(UIPanelType::GiftBox)) {
        engine::GameObject* claim = Child(UIPanelType::GiftBox, "btnClaim");
        target = Pressable(claim) ? claim : Child(UIPanelType::GiftBox, "btnOpen");
    } else if (IsOpen(UIPanelType::NewItem)) {
        target = Child(UIPanelType::NewItem, "btnClaim");
    } else {
        screen = false;
    }
    if (!screen) {
        lookFrames_ = 0;
        return false;
    }
    if (!leave) return true;
    // The first 19 looks only count; the twentieth taps, or the first later one that finds the
    // button pressable, as the count keeps rising meanwhile.
    if (++lookFrames_ < kLookFrames || !Pressable(target)) return true;
    Tap(rt_.Get<engine::Input>(), target);
    // From here LotteryTarget passes over btnGet and goes for btnClose once no chest can be
    // opened.
    if (IsOpen(UIPanelType::Lottery) && target->name == "btnGet") videoTaken_ = true;
    lookFrames_ = 0;
    waitFrames = 3;
    return true;
}

engine::GameObject* ResultScreens::LotteryTarget() const {
    if (SDK* sdk = SDK::Instance(); sdk && sdk->marReceive && sdk->marReceive->videosPending() > 0)
        return nullptr;
    // Not checked for null: Play calls this only while the lottery panel is open.
    auto* lottery = static_cast<LotteryPanel*>(UIManager::Instance().FindPanel(UIPanelType::Lottery));
    if (GameManager::Instance().Player.CurKeyCount > 0)
        for (LotteryItem* chest : lottery->gameObject->GetComponentsInChildren<LotteryItem>(false))
            if (!chest->isOpened && Pressable(chest->gameObject)) return chest->gameObject;
    engine::GameObject* get = Child(UIPanelType::Lottery, "btnGet");
    if (!videoTaken_ && Pressable(get)) return get;
    engine::GameObject* close = Child(UIPanelType::Lottery, "btnClose");
    return Pressable(close) ? close : nullptr;
}

}  // namespace stompwalk::bot
