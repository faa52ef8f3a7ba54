#include "gameplay/items/basketball_controller.h"

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void BasketballController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void BasketballController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    CheckParts({{"point cache", bool(deformer)}});
}

void BasketballController::boom() {
    isFirst1 = false;
    EmojiBurst();
    PlaySound("basketball");
    // A burst: a harder jolt than a squash.
    Splash(kBurstStrength);
    Pulse();
}

void BasketballController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || isEnd || !Ready()) return;
    float p = Progress(ShoeHeight(other) - Offset);
    if (AtLeastDouble(p, 0.9)) {
        boom();
        isEnd = true;
    }
    // Also on the step that bursts: the ball keeps that shape.
    deformer->time = p;
}

void BasketballController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst1 || !Ready()) return;
    deformer->time = 0.0f;
}

}  // namespace stompwalk
