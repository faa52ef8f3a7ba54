#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;
class Selectable;

// Something a canvas draws in its object's rect: the base of Image and Text. `color` is RGBA in 0..1.
// A graphic with `raycastTarget` catches the pointer where it lies in front, for its own widget or for the
// nearest widget above it in the hierarchy, and hides whatever lies behind it from the pointer.
class Graphic : public Component {
  public:
    Vector4 color{1.0f};
    bool raycastTarget = true;

    float alpha() const { return color.w; }
    // Clamped to 0..1; the red, green and blue stay.
    void SetAlpha(float a) { color.w = Clamp01(a); }

    // A multiplier that a widget drives to show or hide this graphic (a toggle's checkmark) without
    // touching `color`, which stays the game's own.
    float widgetAlpha = 1.0f;

    // The colour to draw with: `color`, times the widget's alpha and the alphas of the canvas groups
    // above, times the tint of the widget whose target graphic this is (pressed, not interactable).
    Vector4 DrawColor() const;
    RectTransform* rectTransform() const;

  private:
    friend class Selectable;
    Handle<Selectable> tintedBy_;
};

}  // namespace engine
