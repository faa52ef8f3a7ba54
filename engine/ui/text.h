#pragma once
#include <string>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A line or block of UTF-8 text in its rect, in the system's CJK-capable font unless `font` names another.
// A text is not a raycast target unless asked: labels lie over the widgets they name and should not hide
// the track or a button from the pointer.
class Text : public Graphic {
  public:
    Text() {
        raycastTarget = false;
        color = Vector4(0.2f, 0.2f, 0.2f, 1.0f);
    }
    explicit Text(std::string s) : Text() { text = std::move(s); }

    std::string text;
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string font;
    // Reference units between lines, as a multiple of the font size.
    float lineSpacing = 1.0f;
    // An outline drawn round the glyphs, `outlineWidth` reference units wide (0: none), so that a text
    // reads on any background.
    Vector4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
    float outlineWidth = 0.0f;
};

}  // namespace engine
