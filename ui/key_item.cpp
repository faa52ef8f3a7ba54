/*
 * Shows one of a slot's two pictures according to isActivate; Awake applies the flag again once
 * the images are found.
 */
#include "ui/key_item.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace stompwalk {

void KeyItem::Awake() {
    imgYellow = gameObject->GetComponentAt<engine::Image>("imgYellow");
    imgGray = gameObject->GetComponentAt<engine::Image>("imgGray");
    updateState();
}

void KeyItem::updateState() {
    if (imgYellow) imgYellow->gameObject->SetActive(isActivate);
    if (imgGray) imgGray->gameObject->SetActive(!isActivate);
}

}  // namespace stompwalk
