#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace stompwalk {

// The bus identifiers. The values are fixed: other code compares and stores them.
enum class EventID : std::int32_t {
    UpdateLanguage = 0,          // none
    UpdateScore = 1,             // int: signed change of the diamond balance
    UpdateGameState = 2,         // GameState
    PlayerMove = 3,              // float: fraction of the track walked
    PlayerInit = 4,              // none
    AutoMove1 = 5,               // never raised
    AutoMove2 = 6,               // never raised
    UpdatePlayerSkin = 7,        // int: shoe skin ID
    UpdatePlayerFoot = 8,        // int: foot skin ID
    UpdateSkinBag = 9,           // none
    UpdateFootBag = 10,          // none
    UpdatePlayerMoveSpeed = 11,  // float
    UpdatePlayerMaxSpeed = 12,   // float
    UpdateSkin = 13,             // int: wardrobe entry ID
    UpdateUnlockBtnState = 14,   // bool
    UpdateCurPlayerID = 15,      // int: wardrobe entry ID
    UpdateRadDot = 16,           // bool: the next unlock is affordable
    LoadLevel = 17,              // never raised
    UpdateBtnClose = 18,         // bool: the wardrobe may be closed
    UpdateKayItem = 19,          // int: keys gained
    UpdatePlayerLine = 20,       // int: strap skin ID
    UpdateLineBag = 21,          // none
};
inline constexpr int kEventIDCount = 22;

// The member name ("PlayerMove"), or the number for a value outside the list.
std::string EventIDName(EventID id);

// Only Start is ever announced; the other states exist and are stored when received.
enum class GameState : std::int32_t { Start = 0, EnterLevel = 1, Win = 2, Loss = 3 };

// A payload of one of the five kinds. Built from exactly one of them: an int literal is an int, a double does
// not convert, so a raiser cannot pass a kind by accident.
using EventValue = std::variant<std::monostate, std::int32_t, float, bool, GameState>;

struct EventInfo {
    EventID type = EventID::UpdateLanguage;
    EventValue vaule;

    bool HasValue() const { return !std::holds_alternative<std::monostate>(vaule); }
    // The payload read as the kind the event carries; reading another kind throws std::bad_variant_access,
    // which ends the dispatch like any failing handler.
    template <class T>
    T As() const {
        return std::get<T>(vaule);
    }
};

}  // namespace stompwalk
