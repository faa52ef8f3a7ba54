#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace stompwalk {

// One thing wrong with how a panel is laid out: where, in which languages and window shapes, and what.
struct LayoutFinding {
    std::string
        panel;  // the panel's object ("Lottery"), or the canvas and its child ("TavrinCanvas/ExitDialog")
    std::string path;                // the element below the panel ("LotteryBox/title/txtTitle")
    std::string what;                // with the sizes, in canvas units
    std::vector<std::string> where;  // "en 9:16", "zh wide", ...
    std::string Line() const;
};

// A window the canvas is fitted into.
struct WindowShape {
    const char* name;
    engine::Vector2 size;
};

// The game in a 9:16 window, a wide one (a fullscreen laptop) and a tall one (a phone held upright).
const std::vector<WindowShape>& LayoutShapes();

// Plays the game headless on the assets below `assetsRoot` in each language, opens every panel in turn
// (the menu with and without the settings drop-down, each wardrobe page, the HUD, the result screens and
// popups, the loading screens, the quit question, a video and a toast) and lays it out for each window
// shape. Every text is measured with the font the renderer draws with. A finding is a text wider or taller
// than its rect or than the round or rounded button it labels, a word cut in two by the wrapping, two texts,
// buttons or icons of what is on screen at once that overlap (one inside the other is a label or an icon of
// its button, and fine), something a player can tap outside the canvas, and something drawn beside the
// canvas where a window of that shape shows it.
std::vector<LayoutFinding> CheckLayout(const std::filesystem::path& assetsRoot);

// stompwalk-check --layout [ASSETS]: prints every finding; returns 1 when there is one.
int RunLayoutCheck(const std::filesystem::path& assetsRoot, std::ostream& out, std::ostream& err);

}  // namespace stompwalk
