/*
 * Deforms several point caches as one egg and steps its animator from cracked to open. Trigger
 * handlers compute progress and hand a callback to the pressing helpers, which routes their writes
 * through setTime. The crack animation reports back through the OnSpill message.
 */
#include "gameplay/items/egg_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

EggController::EggController() {
    RegisterMessage("OnSpill", [this] { OnSpill(); });
}

void EggController::Awake() {
    getAllComponent();
    FitTrigger(kPressHeight + kReach);
}

void EggController::getAllComponent() {
    // Cleared first so that a repeated call does not list the same caches twice.
    deformers.clear();
    for (auto* cache : gameObject->GetComponentsInChildren<engine::PointCache>(true))
        deformers.emplace_back(cache);
    animator = gameObject->GetComponent<engine::Animator>();
    CheckParts({{"animator", bool(animator)}});
}

void EggController::setTime(float value) {
    // The kept copy gives OnTriggerExit one value to pass on, however many caches there are.
    time = value;
    for (auto& deformer : deformers)
        if (deformer) deformer->time = value;
}

void EggController::OnSpill() {
    if (!Ready()) return;
    animator->SetInteger("State", 1);
    PlaySound("milk");
}

void EggController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    PlaySound("egg");
    Splash();
    Pulse();
    TakeBaseline(ShoeHeight(other));
}

void EggController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - kPressHeight;
    float p = Progress(d);
    auto write = [this](float t) { setTime(t); };
    if (isFirst1) {
        if (!PressDeeper(d, p, write)) return;
        // The pulse and the crack wait for half way: a deeper step at p = 0.4 ends here, one at
        // 0.5 goes on.
        if (p < 0.5f) return;
        // Many deeper steps can pass 0.5 in one pressing; isVibrated limits the pulse to the first
        // of them.
        if (!isVibrated) Pulse();
        isVibrated = true;
        animator->SetInteger("State", 1);
        return;
    }
    if (FollowPastThreshold(p, 0.8, write)) animator->SetInteger("State", 2);
}

void EggController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(time, 0.8, [this](float t) { setTime(t); });
}

}  // namespace stompwalk
