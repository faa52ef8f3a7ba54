/*
 * Drives the wardrobe one step per call: Play looks at the open panels, makes at most one tap and
 * asks for a few frames' wait, so progress lives in the panels and two flags. due_ lets the bot
 * leave the main menu for the wardrobe, and unlockStarted_ limits a visit to one unlock. Returning
 * true means the bot is busy here, also when it only waits.
 */
#include "game/bot/wardrobe_visit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/game_data.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/bot/panels.h"
#include "wardrobe/bag_item.h"
#include "wardrobe/hot_panel_controller.h"

namespace stompwalk::bot {

// The open wardrobe is handled first, whatever due_ says, so a visit goes on until the panel
// closes.
bool WardrobeVisit::Play(int& waitFrames) {
    if (IsOpen(UIPanelType::SkinBag)) return PlayInside(waitFrames);
    if (!due_ || !IsOpen(UIPanelType::Main)) return false;
    engine::GameObject* dot = Child(UIPanelType::Main, "btnSkin/imgRedDot");
    engine::GameObject* skin = Child(UIPanelType::Main, "btnSkin");
    if (!dot || !dot->activeInHierarchy() || !Pressable(skin)) {
        // Nothing to fetch or no way in: the visit is dropped until the next Due.
        due_ = false;
        return false;
    }
    // The menu arms its wardrobe button half a second after it opens.
    if (skin->GetComponent<engine::Button>()->onClick.listenerCount() == 0) return true;
    Tap(rt_.Get<engine::Input>(), skin);
    unlockStarted_ = false;
    waitFrames = 3;
    return true;
}

bool WardrobeVisit::PlayInside(int& waitFrames) {
    engine::Input& input = rt_.Get<engine::Input>();
    BasePanel* wardrobe = UIManager::Instance().FindPanel(UIPanelType::SkinBag);
    const auto pages = wardrobe->gameObject->GetComponentsInChildren<HotPanelController>(true);
    // An unlock still running holds back both a new tap and the close button.
    for (HotPanelController* page : pages)
        if (page->unlocking()) return true;
    if (!unlockStarted_) {
        static constexpr std::pair<const char*, const char*> kTabs[] = {
            {"ShoePage", "tabShoe"}, {"FootPage", "tabFoot"}, {"LinePage", "tabLine"}};
        const GameManager& gm = GameManager::Instance();
        for (const auto& [pageName, tabName] : kTabs) {
            engine::Transform* at = wardrobe->transform->Find(std::string("bg/") + pageName);
            auto* page = at ? at->gameObject->GetComponent<HotPanelController>() : nullptr;
            if (!page) continue;
            const UnlockData* step = CurrentStep(page->kind());
            // The page's kind holds a pointer to member that picks its bag out of the player's
            // data.
            const std::vector<int>& bag = gm.Player.*page->kind().bag;
            bool locked = false;
            for (BagItem* cell : page->gameObject->GetComponentsInChildren<BagItem>(true))
                locked = locked || (cell->ItemType == SkinBagItemType::CanNotUnlocked &&
                                    std::find(bag.begin(), bag.end(), cell->ItemID) == bag.end());
            if (!step || !locked || !UnlockAvailable(*step, gm.Player.Score)) continue;
            // A hidden page takes two calls: the first taps its tab, a later one finds it active
            // and taps unlock. If the button cannot be pressed yet, the call only waits and tries
            // again.
            if (!page->gameObject->activeInHierarchy()) {
                Tap(input, wardrobe->transform->Find(std::string("bg/Tabs/") + tabName)->gameObject);
            } else if (engine::GameObject* unlock = page->btnUnlock ? page->btnUnlock->gameObject : nullptr;
                       Pressable(unlock)) {
                Tap(input, unlock);
                unlockStarted_ = true;
                ++unlocks;
                spent += step->Value;
            }
            waitFrames = 3;
            return true;
        }
    }
    engine::GameObject* close = Child(UIPanelType::SkinBag, "btnClose");
    if (!Pressable(close)) return true;
    Tap(input, close);
    // Cleared with the tap, so the main menu does not lead straight back in.
    due_ = false;
    waitFrames = 3;
    return true;
}

}  // namespace stompwalk::bot
