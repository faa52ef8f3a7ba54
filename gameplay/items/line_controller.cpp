/*
 * Moves the child "Line" with the shoe above it. Awake must find the child before init reads its
 * world height as the ceiling; without the child, both trigger handlers do nothing.
 */
#include "gameplay/items/line_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_kinds.h"
#include "gameplay/items/item_controller.h"

namespace stompwalk {

void LineController::Awake() {
    getAllComponent();
    init();
}

void LineController::getAllComponent() {
    engine::Transform* line = transform->Find("Line");
    go = line ? line->gameObject : nullptr;
    if (!go) engine::Log::Warning(name() + ": no child \"Line\"");
}

void LineController::init() {
    if (go) maxY = go->transform->position().y;
}

void LineController::OnTriggerStay(engine::Collider* other) {
    if (!ItemController::IsShoe(other) || !go) return;
    // With dictance 0.5, minY 0.25 and maxY 0.6, a shoe at 0.9 puts the key at 0.4, and one at 0.6
    // stops it at 0.25.
    engine::Vector3 at = go->transform->position();
    // Never above the rest height, even when a scene sets minY above it.
    at.y = std::min(std::max(ItemController::ShoeHeight(other) - dictance, minY), maxY);
    go->transform->SetPosition(at);
}

void LineController::OnTriggerExit(engine::Collider* other) {
    if (!ItemController::IsShoe(other) || !go) return;
    // Drops a return still running, so two tweens never pull on the same key.
    engine::tween::Kill(go->transform);
    engine::tween::MoveLocalY(go->transform, 0.0f, kReturnTime);
}

}  // namespace stompwalk
