/*
 * Plays one sound at the first shoe contact; isFirst then blocks every later one.
 */
#include "gameplay/items/keyboard_controller.h"

#include "gameplay/items/item_controller.h"

namespace stompwalk {

void KeyboardController::OnTriggerEnter(engine::Collider* other) {
    if (!ItemController::IsShoe(other) || !isFirst) return;
    ItemController::PlaySound("keyboard");
    isFirst = false;
}

}  // namespace stompwalk
