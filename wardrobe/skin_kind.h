#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/event_info.h"
#include "core/game_data.h"

namespace stompwalk {

class GameManager;

// The state of a wardrobe cell. The values are fixed: templates store them.
enum class SkinBagItemType : std::int32_t {
    AreUnlocked = 0,     // in the player's bag: can be chosen and worn
    NotUnlocked = 1,     // not owned, can be chosen, wears nothing
    CanNotUnlocked = 2,  // not owned, cannot be chosen; only these take part in a random unlock
};

// What tells the shoe, foot and strap pages apart: which bag, worn ID and unlock chain they work on, which
// events they raise and the placement of their diamond video.
struct SkinKind {
    const char* name;
    std::vector<int> PlayerData::*bag;
    int PlayerData::*worn;
    int PlayerData::*step;
    std::map<int, UnlockData> GameManager::*chain;
    void (GameManager::*insert)(int);
    EventID bagEvent;
    EventID wearEvent;
    // Only the shoe kind also raises UpdateSkin when an owned cell is chosen.
    bool raisesUpdateSkin;
    const char* videoPlacement;
};

extern const SkinKind kShoeKind;
extern const SkinKind kFootKind;
extern const SkinKind kLineKind;

// A cell of `kind` whose toggle turned on: an owned skin is worn and saved, a locked one only says so.
void ChooseCell(const SkinKind& kind, int itemId, SkinBagItemType state);

// The kind's current unlock step, or null (logged) when the chain lacks the player's step.
const UnlockData* CurrentStep(const SkinKind& kind);

}  // namespace stompwalk
