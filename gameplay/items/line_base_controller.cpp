/*
 * Plays the piano sound at each shoe entry, keeping no state between contacts.
 */
#include "gameplay/items/line_base_controller.h"

#include "gameplay/items/item_controller.h"

namespace stompwalk {

void LineBaseController::OnTriggerEnter(engine::Collider* other) {
    if (!ItemController::IsShoe(other)) return;
    ItemController::PlaySound("piano");
}

}  // namespace stompwalk
