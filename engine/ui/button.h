#pragma once
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A widget that runs its click handlers when clicked while interactable.
class Button : public Selectable {
  public:
    UIEvent<> onClick{"onClick", this};

    // What a click does: the handlers run when the button is interactable.
    void Press();

    void OnPointerClick() override { Press(); }
};

}  // namespace engine
