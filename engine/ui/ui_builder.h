#pragma once
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace engine {

class Button;
class CanvasGroup;
class Image;
class InputField;
class RectTransform;
class Slider;
class Toggle;
class ToggleGroup;

// Builders for widget trees, so that panel templates read as a layout:
//
//   auto panel = ui::CreateRect("Win", ui::kStretch);
//   ui::AddImage(panel.get(), "", Vector4(0, 0, 0, 0.6f));
//   ui::MakeButton(panel.get(), "btnNext", ui::kBottom, {0, 120}, {300, 100}, "NEXT");
//
// `Make*` makes a new child object; `Add*` adds to an object that exists. Positions are anchored positions
// and sizes are size deltas (on a stretched axis, what is added to the stretched extent), in canvas units.
// The child names are the usual ones, which game code looks up by path.
namespace ui {

// Anchors with the pivot that goes with them: the centre, an edge or a corner of the parent (the pivot on
// the same edge or corner, so that the position is the offset from it), or a stretch along edges.
struct Anchors {
    Vector2 min{0.5f};
    Vector2 max{0.5f};
    Vector2 pivot{0.5f};
};
inline constexpr Anchors kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchors kStretch{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
inline constexpr Anchors kTop{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}};
inline constexpr Anchors kBottom{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}};
inline constexpr Anchors kLeft{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}};
inline constexpr Anchors kRight{{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}};
inline constexpr Anchors kTopLeft{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}};
inline constexpr Anchors kTopRight{{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};
inline constexpr Anchors kBottomLeft{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
inline constexpr Anchors kBottomRight{{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};
// A band along one edge, as wide (or tall) as the parent.
inline constexpr Anchors kTopStretch{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
inline constexpr Anchors kBottomStretch{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}};
inline constexpr Anchors kLeftStretch{{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}};
inline constexpr Anchors kRightStretch{{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}};

inline constexpr Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 kClear{1.0f, 1.0f, 1.0f, 0.0f};
inline constexpr Vector4 kTextColor{0.2f, 0.2f, 0.2f, 1.0f};

// A canvas object, detached (for a template or a scene placement) or placed at the root of the active
// scene at once.
std::unique_ptr<GameObject> CreateCanvas(std::string name = "UICanvas");
GameObject* NewCanvas(std::string name = "UICanvas");

// A detached object with a RectTransform: the root of a panel template.
std::unique_ptr<GameObject> CreateRect(std::string name, Anchors anchors = kStretch,
                                       Vector2 pos = Vector2(0.0f), Vector2 size = Vector2(0.0f));
// A child with a RectTransform.
GameObject* MakeRect(GameObject* parent, std::string name, Anchors anchors, Vector2 pos = Vector2(0.0f),
                     Vector2 size = Vector2(100.0f));
// Lays out the RectTransform of `obj` (adding one if it has none).
RectTransform* SetLayout(GameObject* obj, Anchors anchors, Vector2 pos, Vector2 size);

// An empty sprite name draws a plain rectangle of the colour.
Image* AddImage(GameObject* obj, std::string sprite = "", Vector4 color = kWhite);
Text* AddText(GameObject* obj, std::string text, int fontSize = 32, Vector4 color = kTextColor,
              TextAnchor alignment = TextAnchor::MiddleCenter);
// A button on `obj`, whose colour follows the image on `obj` if there is one.
Button* AddButton(GameObject* obj);
ToggleGroup* AddToggleGroup(GameObject* obj, bool allowSwitchOff = false);
CanvasGroup* AddCanvasGroup(GameObject* obj, float alpha = 1.0f);

Image* MakeImage(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                 std::string sprite = "", Vector4 color = kWhite);
Text* MakeText(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
               std::string text, int fontSize = 32, Vector4 color = kTextColor);
// An image with a button, and its label in the child "Text".
Button* MakeButton(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                   std::string label = "", std::string sprite = "");
// "Background" (the image the toggle tints) with "Background/Checkmark" (shown while on) and "Label",
// all over the whole rect; joins `group` if given.
Toggle* MakeToggle(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                   std::string label = "", bool isOn = false, ToggleGroup* group = nullptr);
// "Background", "Fill Area/Fill" and, `withHandle`, "Handle Slide Area/Handle"; the range 0..1, value 0.
Slider* MakeSlider(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                   bool withHandle = true);
// An image with an input field, "Placeholder" (shown while the text is empty) and "Text".
InputField* MakeInputField(GameObject* parent, std::string name, Anchors anchors, Vector2 pos, Vector2 size,
                           std::string placeholder = "");

}  // namespace ui
}  // namespace engine
