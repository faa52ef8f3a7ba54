/*
 * Presses a hot dog and lets the depth of the first pressing steer its animator. Up to half way
 * the deformation time scrubs the animation; from there State 1 takes over. The feedback burst has
 * two ways in, the OnSpill message and a direct call from the stay handler, while the OnEnd
 * message hides the top.
 */
#include "gameplay/items/hot_dog_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

HotDogController::HotDogController() {
    RegisterMessage("OnSpill", [this] { OnSpill(); });
    RegisterMessage("OnEnd", [this] { OnEnd(); });
}

void HotDogController::Awake() {
    getAllComponent();
    FitTrigger(kPressHeight + kReach);
}

void HotDogController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    animator = gameObject->GetComponent<engine::Animator>();
    if (auto* t = transform->Find("HotDog/HotDog_2")) top = t->gameObject;
    CheckParts({{"point cache", bool(deformer)},
                {"animator", bool(animator)},
                {"top \"HotDog/HotDog_2\"", bool(top)}});
}

void HotDogController::OnSpill() {
    // Messages arrive independently of the trigger handlers, so their guards do not cover this
    // call.
    if (!Ready()) return;
    PlaySound("hotdog");
    EmojiBurst();
    Splash();
    Pulse();
}

void HotDogController::OnEnd() {
    if (!Ready()) return;
    top->SetActive(false);
}

void HotDogController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    TakeBaseline(ShoeHeight(other));
}

void HotDogController::OnTriggerStay(engine::Collider* other) {
    // With isFirst1 cleared, later stays neither deform the item nor touch the animator.
    if (!IsShoe(other) || !isFirst1 || !Ready()) return;
    float d = ShoeHeight(other) - kPressHeight;
    float p = Progress(d);
    if (PressDeeper(d, p, deformer->time)) {
        if (deformer->time < 0.5f) {
            animator->SetInteger("State", 0);
            // The factor stretches the lower half of the press: a time of 0.25 gives 1.0, and
            // values stay below 2.0 because 0.5 takes the other branch.
            animator->SetFloat("Normalized", deformer->time * 4.0f);
        } else {
            animator->SetInteger("State", 1);
        }
    }
    // Deeper or not: the burst comes within the first pressing.
    if (FollowPastThreshold(p, 0.8, deformer->time)) OnSpill();
}

void HotDogController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(deformer->time, 0.8);
}

}  // namespace stompwalk
