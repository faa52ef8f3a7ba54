/*
 * Converts between panel types and their names through one table, so both directions agree.
 */
#include "core/ui_panel_type.h"

#include <array>

namespace stompwalk {

namespace {
// Indexed by the enum's value, so the order must match it: Win is 5 and reads kNames[5].
constexpr std::array<std::string_view, kUIPanelTypeCount> kNames = {
    "Setting", "TopBar", "FPS",     "Loading", "Loading1", "Win",     "InputTips", "Progress",
    "SkinBag", "Main",   "GiftBox", "Loss",    "NewItem",  "Lottery", "NewSkin"};
}

std::string_view PanelTypeName(UIPanelType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kUIPanelTypeCount ? kNames[i] : std::string_view("?");
}

std::optional<UIPanelType> PanelTypeFromName(std::string_view name) {
    for (int i = 0; i < kUIPanelTypeCount; ++i)
        if (kNames[i] == name) return static_cast<UIPanelType>(i);
    return std::nullopt;
}

}  // namespace stompwalk
