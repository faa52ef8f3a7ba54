#include "gameplay/items/cap_controller.h"

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace stompwalk {

void CapController::Awake() {
    getAllComponent();
    FitTrigger(kPressHeight + kReach);
}

void CapController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    CheckParts({{"point cache", bool(deformer)}});
}

void CapController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    TakeBaseline(ShoeHeight(other));
}

void CapController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    // The baseline came from Offset; a cup whose Offset is not 3 meets its first deeper step sooner or
    // later than its entry would suggest.
    float d = ShoeHeight(other) - kPressHeight;
    float p = Progress(d);
    if (isFirst1) {
        if (!PressDeeper(d, p, deformer->time) || isVibrated) return;
        PlaySound("cup");
        if (IsEmoji) engine::Log::Info("Ture");
        EmojiBurst();
        Splash();
        Pulse();
        isVibrated = true;
        return;
    }
    FollowPastThreshold(p, 0.8, deformer->time);
}

void CapController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(deformer->time, 0.8);
}

}  // namespace stompwalk
