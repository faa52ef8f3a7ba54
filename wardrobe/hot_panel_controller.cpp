/*
 * Drives one wardrobe page, with kind() supplying the bag, events and unlock step it works on.
 * Init registers the page's cells and marks the owned ones, and updateBtnUnlockState decides
 * whether the random unlock can be bought. A tap starts randomUnlockSkin, which charges the price,
 * draws a skin and runs a highlight over the candidates. FinishUnlock then hands the skin over,
 * whether the routine ran to its end or the page was disabled or destroyed midway. unlocking_ is
 * true between charge and handover and makes the handover happen once per charge.
 */
#include "wardrobe/hot_panel_controller.h"

#include <algorithm>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "services/tavrin_interface.h"
#include "wardrobe/bag_item.h"
#include "wardrobe/cell_map.h"

namespace stompwalk {

void HotPanelController::Awake() {
    getAllComponent();
    addListener();
}

void HotPanelController::getAllComponent() {
    btnUnlock = gameObject->GetComponentAt<engine::Button>("btnUnlock");
    txtValue = gameObject->GetComponentAt<engine::Text>("btnUnlock/txtValue");
    imgMask = gameObject->GetComponentAt<engine::Image>("btnUnlock/imgMask");
    btnGetGold = gameObject->GetComponentAt<engine::Button>("btnGetGold");
    items = gameObject->GetComponentAt<engine::ToggleGroup>("Items");
}

void HotPanelController::addListener() {
    if (btnUnlock) btnUnlock->onClick.AddListener([this] { btnUnlock_OnClick(); });
    if (btnGetGold) btnGetGold->onClick.AddListener([this] { btnGetGold_OnClick(); });
    GameEventManager::Instance().AddListener(
        kind().bagEvent, EventDelegateCallBack(this, &HotPanelController::onUpdateSkinBag));
}

void HotPanelController::removeListener() {
    // Must name the same event, object and method as addListener, or the registration would
    // outlive the page.
    GameEventManager::Instance().RemoveListener(
        kind().bagEvent, EventDelegateCallBack(this, &HotPanelController::onUpdateSkinBag));
}

void HotPanelController::Start() {
    updateBtnUnlockState();
    Init();
}

void HotPanelController::OnDisable() {
    // The routine stops with the page; the diamonds are already paid, so the drawn skin is given now.
    FinishUnlock();
}

void HotPanelController::OnDestroy() {
    // Does nothing if OnDisable has already settled the unlock, as unlocking_ is false by then.
    FinishUnlock();
    removeListener();
}

void HotPanelController::onUpdateSkinBag(const EventInfo&) {
    Init();
}

// Takes in inactive cells too. The bag is a member pointer, so the same code reads whichever list
// of the player's record belongs to this page. Cells are refreshed after the marking, so that they
// show their new type.
void HotPanelController::Init() {
    const auto cells = gameObject->GetComponentsInChildren<BagItem>(true);
    RegisterAndMarkOwned(skinBagItems, cells, GameManager::Instance().Player.*kind().bag,
                         SkinBagItemType::AreUnlocked);
    for (BagItem* cell : cells)
        cell->UpdateState();
    updateBtnUnlockState();
}

void HotPanelController::updateBtnUnlockState() {
    const UnlockData* step = CurrentStep(kind());
    // Held as a copy, empty when no step is left; the button is then unavailable and the label
    // keeps its last text.
    unlockData = step ? std::optional<UnlockData>(*step) : std::nullopt;
    if (txtValue && unlockData) txtValue->text = unlockData->DisplayValue;
    // While an unlock runs the button stays covered, whatever the balance says.
    const bool available =
        !unlocking_ && unlockData && UnlockAvailable(*unlockData, GameManager::Instance().Player.Score);
    if (btnUnlock) btnUnlock->interactable = available;
    if (imgMask) imgMask->gameObject->SetActive(!available);
    GameEventManager::Instance().Invoke(EventID::UpdateRadDot, available);
}

void HotPanelController::btnUnlock_OnClick() {
    if (unlocking_) return;
    // The button may be stale: the balance and the step decide at the tap, before anything is charged.
    updateBtnUnlockState();
    if (!btnUnlock || !btnUnlock->interactable) return;
    TavrinInterface::TavrinEvent("Behavior", "click", "UNLOCK_RANDOM");
    routine_ = engine::StartRoutine(this, randomUnlockSkin());
}

engine::Routine HotPanelController::randomUnlockSkin() {
    NotUnlockItems.clear();
    for (const auto& [id, cell] : skinBagItems)
        if (cell && cell->ItemType == SkinBagItemType::CanNotUnlocked) NotUnlockItems.push_back(cell);
    // Leaves before anything is charged when there is no candidate cell or no step.
    if (NotUnlockItems.empty() || !unlockData) co_return;

    // Set before the events go out, so that a button refresh they cause finds the unlock running
    // and keeps the button covered.
    unlocking_ = true;
    // Kept apart from unlockData, which a refresh may replace during the animation; the handover
    // needs the step that was paid for.
    charged_ = *unlockData;
    GameEventManager& bus = GameEventManager::Instance();
    bus.Invoke(EventID::UpdateBtnClose, false);
    bus.Invoke(EventID::UpdateScore, -charged_.Value);
    if (items) {
        // The group's setting is remembered for FinishUnlock to restore; switching off is allowed
        // meanwhile so that no toggle has to stay on.
        switchOff_ = items->allowSwitchOff;
        items->allowSwitchOff = true;
        items->SetAllTogglesOff();
    }
    if (btnUnlock) btnUnlock->interactable = false;
    if (imgMask) imgMask->gameObject->SetActive(true);

    const int n = static_cast<int>(NotUnlockItems.size());
    const int index = runtime().random.Range(0, n);
    // Drawn before the animation starts, so a page closed midway still gives this same skin.
    drawn_ = NotUnlockItems[index];
    // Two full rounds and then on to the drawn cell: with n = 5 and index = 2, i runs from 0 to 12
    // and ends on 12 % 5 = 2.
    for (int i = 0; i <= index + 2 * n; ++i) {
        if (BagItem* cell = NotUnlockItems[i % n].get()) cell->ShowImgRandom(kHighlightSeconds);
        co_await engine::WaitForSeconds{kHighlightSeconds};
    }
    // Cleared so that FinishUnlock does not try to stop the routine it is being called from.
    routine_ = 0;
    FinishUnlock();
}

void HotPanelController::FinishUnlock() {
    if (!unlocking_) return;
    // Cleared first, so a nested call gives nothing twice and the button refresh at the end can
    // make the button available again.
    unlocking_ = false;
    if (routine_ != 0) {
        engine::StopRoutine(this, routine_);
        routine_ = 0;
    }
    // The page may be torn down after the game manager, in which case there is no record left to
    // write to.
    GameManager* gm = GameManager::TryInstance();
    if (!gm) {
        engine::Log::Warning(std::string("a random ") + kind().name + " unlock ended with no game manager");
        return;
    }
    GameEventManager& bus = GameEventManager::Instance();
    BagItem* cell = drawn_.get();
    const int id = cell ? cell->ItemID : -1;
    // The skin goes into the bag before the bag event, whose handler reads the bag again and marks
    // the cell owned. Only then is it worn.
    if (cell) (gm->*kind().insert)(id);
    bus.Invoke(kind().bagEvent);
    if (items) items->allowSwitchOff = switchOff_;
    bus.Invoke(EventID::UpdateBtnClose, true);
    if (cell) {
        gm->Wear(kind().worn, id);
        bus.Invoke(kind().wearEvent, id);
        cell->UpdateState();
    }
    // The step moves on even if the drawn cell is gone, since the price was paid; the refresh
    // after it then reads the new step.
    gm->SetUnlockStep(kind().step, charged_.NextID);
    updateBtnUnlockState();
    drawn_ = {};
}

// A watched video pays even if the page has gone meanwhile; the handle guards just the button
// refresh, which needs the page.
void HotPanelController::btnGetGold_OnClick() {
    engine::Handle<HotPanelController> self(this);
    TavrinInterface::ShowRewardVideo(
        [self](bool watched) {
            if (!watched) return;
            GameEventManager::Instance().Invoke(EventID::UpdateScore, kVideoDiamonds);
            if (self) self->updateBtnUnlockState();
        },
        kind().videoPlacement);
}

}  // namespace stompwalk
