/*
 * Keeps the star page's cells in step with the player's shoe bag: Init collects the cells, marks
 * those owned and has each redraw itself. It runs at start, whenever the page is enabled, and on
 * UpdateSkinBag.
 */
#include "wardrobe/skin_star_panel_controller.h"

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/toggle_group.h"
#include "wardrobe/cell_map.h"
#include "wardrobe/star_skin_bag_item.h"

namespace stompwalk {

void SkinStarPanelController::Awake() {
    items = gameObject->GetComponentAt<engine::ToggleGroup>("Items");
    GameEventManager::Instance().AddListener(
        EventID::UpdateSkinBag, EventDelegateCallBack(this, &SkinStarPanelController::onUpdateSkinBag));
}

void SkinStarPanelController::Start() {
    Init();
}

void SkinStarPanelController::OnDestroy() {
    // The callback is built anew from the same object and method, which is what identifies the
    // listener added in Awake.
    GameEventManager::Instance().RemoveListener(
        EventID::UpdateSkinBag, EventDelegateCallBack(this, &SkinStarPanelController::onUpdateSkinBag));
}

void SkinStarPanelController::onUpdateSkinBag(const EventInfo&) {
    Init();
}

void SkinStarPanelController::Init() {
    const auto cells = gameObject->GetComponentsInChildren<StarSkinBagItem>(true);
    RegisterAndMarkOwned(skinBagItems, cells, GameManager::Instance().Player.ShoeBag,
                         SkinBagItemType::AreUnlocked);
    for (StarSkinBagItem* cell : cells)
        cell->UpdateState();
}

}  // namespace stompwalk
