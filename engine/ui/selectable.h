#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;
class RectTransform;

// The base of the widgets the pointer works: Button, Toggle, Slider, InputField. The pointer reaches a
// widget through a raycast-target graphic on its object or below it (see UIPointer); a widget that is not
// interactable still takes the pointer there, and does nothing with it.
class Selectable : public Component {
  public:
    bool interactable = true;

    // `interactable`, active and enabled, and no canvas group above turns it off.
    bool IsInteractable() const;
    // Held down by the pointer right now.
    bool isPressed() const { return pressed_; }

    // The graphic whose colour shows the widget's state; the graphic on the widget's own object unless set.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    // The tint for the state: white when normal, darker when pressed, faded when not interactable.
    Vector4 StateTint() const;

    RectTransform* rectTransform() const;

    // Pointer events, sent by UIPointer only to an interactable widget (`point` in canvas units). A press
    // and a release over the same widget make a click.
    virtual void OnPointerDown(Vector2 point);
    virtual void OnPointerDrag(Vector2 /*point*/) {}
    virtual void OnPointerUp(Vector2 point);
    virtual void OnPointerClick() {}
    // Focus: the last widget pressed is the selected one until another is pressed.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void Awake() override;
    void OnDisable() override;

  protected:
    bool pressed_ = false;

  private:
    Handle<Graphic> targetGraphic_;
};

}  // namespace engine
