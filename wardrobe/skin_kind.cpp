/*
 * Describes the shoe, foot and strap kinds as tables of member pointers and events, so that the
 * same code can serve all three. The tables hold no player data: ChooseCell and CurrentStep apply
 * the pointers to the GameManager at the time of the call. ChooseCell turns a chosen cell into
 * events for the rest of the game, and CurrentStep looks up where the player stands in a kind's
 * unlock chain.
 */
#include "wardrobe/skin_kind.h"

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "engine/core/log.h"

namespace stompwalk {

// The one kind that also raises UpdateSkin when it is worn.
const SkinKind kShoeKind{.name = "shoe",
                         .bag = &PlayerData::ShoeBag,
                         .worn = &PlayerData::ShoeID,
                         .step = &PlayerData::ShoeUnlockLevel,
                         .chain = &GameManager::SkinUnlockDatas,
                         .insert = &GameManager::InsertSkinItemToBag,
                         .bagEvent = EventID::UpdateSkinBag,
                         .wearEvent = EventID::UpdatePlayerSkin,
                         .raisesUpdateSkin = true,
                         .videoPlacement = "diamond"};

const SkinKind kFootKind{.name = "foot",
                         .bag = &PlayerData::FootBag,
                         .worn = &PlayerData::FootID,
                         .step = &PlayerData::FootUnlockLevel,
                         .chain = &GameManager::FootUnlockDatas,
                         .insert = &GameManager::InsertFootItemToBag,
                         .bagEvent = EventID::UpdateFootBag,
                         .wearEvent = EventID::UpdatePlayerFoot,
                         .raisesUpdateSkin = false,
                         .videoPlacement = "diamond"};

// The strap page names no placement for its video.
const SkinKind kLineKind{.name = "strap",
                         .bag = &PlayerData::LineBag,
                         .worn = &PlayerData::LineID,
                         .step = &PlayerData::LineUnlockLevel,
                         .chain = &GameManager::LineUnlockDatas,
                         .insert = &GameManager::InsertLineItemToBag,
                         .bagEvent = EventID::UpdateLineBag,
                         .wearEvent = EventID::UpdatePlayerLine,
                         .raisesUpdateSkin = false,
                         .videoPlacement = ""};

// An unlocked skin is announced and worn, with Wear after the events. A NotUnlocked one is only
// made current, with the unlock button turned on; a CanNotUnlocked one just turns that button off
// and leaves the current ID alone.
void ChooseCell(const SkinKind& kind, int itemId, SkinBagItemType state) {
    GameEventManager& bus = GameEventManager::Instance();
    switch (state) {
        case SkinBagItemType::AreUnlocked: {
            bus.Invoke(kind.wearEvent, itemId);
            if (kind.raisesUpdateSkin) bus.Invoke(EventID::UpdateSkin, itemId);
            bus.Invoke(EventID::UpdateUnlockBtnState, false);
            bus.Invoke(EventID::UpdateCurPlayerID, itemId);
            GameManager::Instance().Wear(kind.worn, itemId);
            break;
        }
        case SkinBagItemType::NotUnlocked:
            bus.Invoke(EventID::UpdateUnlockBtnState, true);
            bus.Invoke(EventID::UpdateCurPlayerID, itemId);
            break;
        case SkinBagItemType::CanNotUnlocked:
            bus.Invoke(EventID::UpdateUnlockBtnState, false);
            break;
    }
}

// The result is null when the chain lacks the player's step, so callers must test it. Otherwise it
// points into the GameManager's own map and is valid only while that record stays there.
const UnlockData* CurrentStep(const SkinKind& kind) {
    GameManager& gm = GameManager::Instance();
    const std::map<int, UnlockData>& chain = gm.*kind.chain;
    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // (gm.Player).*(kind.step).
    const int step = gm.Player.*kind.step;
    auto it = chain.find(step);
    if (it == chain.end()) {
        engine::Log::Warning(std::string("the ") + kind.name + " unlock chain has no step " +
                             std::to_string(step));
        return nullptr;
    }
    return &it->second;
}

}  // namespace stompwalk
