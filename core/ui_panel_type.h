#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace stompwalk {

// The game's screens. The values are fixed: the registry names them and other code stores them.
enum class UIPanelType {
    Setting = 0,
    TopBar = 1,
    FPS = 2,
    Loading = 3,
    Loading1 = 4,
    Win = 5,
    InputTips = 6,
    Progress = 7,
    SkinBag = 8,
    Main = 9,
    GiftBox = 10,
    Loss = 11,
    NewItem = 12,
    Lottery = 13,
    NewSkin = 14,
};

inline constexpr int kUIPanelTypeCount = 15;

// The member name ("Loading1"); the panel's object carries it.
std::string_view PanelTypeName(UIPanelType type);
// The member of that exact name, if any.
std::optional<UIPanelType> PanelTypeFromName(std::string_view name);

}  // namespace stompwalk
