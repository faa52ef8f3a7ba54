/*
 * Moves a can through its animation states and deforms its point cache as a shoe presses it. Each
 * accepted entry sets the baseline for the presses that follow, a deep enough press raises isEnd,
 * and the next entry reads that flag to finish, so the two trigger handlers pass control through
 * isEnd and isFirst.
 */
#include "gameplay/items/can_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void CanController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void CanController::getAllComponent() {
    deformer = gameObject->GetComponentAt<engine::PointCache>("cocola1/cocola1");
    animatorSpill = gameObject->GetComponentAt<engine::Animator>("spill");
    animatorCola = gameObject->GetComponentAt<engine::Animator>("cola");
    CheckParts({{"point cache on \"cocola1/cocola1\"", bool(deformer)},
                {"animator on \"spill\"", bool(animatorSpill)},
                {"animator on \"cola\"", bool(animatorCola)}});
}

void CanController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    if (isEnd) {
        animatorCola->SetInteger("State", 2);
        animatorSpill->SetInteger("State", 2);
        // Cleared only in this branch, so entries before the spill keep passing the guard above.
        // This last entry still gives its sound, splash and pulse below.
        isFirst = false;
    }
    PlaySound("can");
    Splash();
    Pulse();
    // A fresh baseline at every entry until the can has spilled.
    distance = Lastdistance = ShoeHeight(other) - Offset;
}

void CanController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - Offset;
    float p = Progress(d);
    if (!PressDeeper(d, p, deformer->time)) return;
    if (p > 0.4f) {
        animatorSpill->SetInteger("State", 1);
        animatorCola->SetInteger("State", 1);
        isEnd = true;
    }
}

}  // namespace stompwalk
