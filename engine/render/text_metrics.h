#pragma once
#include <optional>
#include <string>

namespace engine {

// The size of the picture the canvas renderer makes of a text, measured with the same font and the same
// wrapping, without a window: for checks of a layout headless.
struct TextExtent {
    int width = 0;
    int height = 0;
    int lines = 0;
};

// `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping). Null when the font is missing or
// the text is empty.
std::optional<TextExtent> MeasureText(const std::string& text, int pixelSize, int wrapWidth);

// The width of `text` on one line at `pixelSize`, or null without the font.
std::optional<int> MeasureLine(const std::string& text, int pixelSize);

}  // namespace engine
