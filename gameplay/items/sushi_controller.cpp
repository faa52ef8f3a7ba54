/*
 * Gives all feedback on entry, then lets the shoe's height drive the deformer's time.
 * OnTriggerStay feeds the pressing, and OnTriggerExit hands the reached time to ReleaseAt with the
 * same 0.8 threshold.
 */
#include "gameplay/items/sushi_controller.h"

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void SushiController::Awake() {
    getAllComponent();
    FitTrigger(kPressHeight + kReach);
}

void SushiController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    CheckParts({{"point cache", bool(deformer)}});
}

void SushiController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    PlaySound("sushi");
    Splash();
    Pulse();
    TakeBaseline(ShoeHeight(other));
}

void SushiController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - kPressHeight;
    float p = Progress(d);
    // PressDeeper handles the pressing while isFirst1 is set; afterwards depth no longer counts
    // and only progress p is passed on.
    if (isFirst1) {
        PressDeeper(d, p, deformer->time);
        return;
    }
    FollowPastThreshold(p, 0.8, deformer->time);
}

void SushiController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(deformer->time, 0.8);
}

}  // namespace stompwalk
