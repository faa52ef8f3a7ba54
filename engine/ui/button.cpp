/*
 * Checks interactability once per press, so a handler disabling the button doesn't stop later
 * handlers.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
