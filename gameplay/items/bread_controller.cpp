/*
 * Flattens all point caches of the loaf together under the shoe. Entering sets off the effects and
 * takes the height baseline. Each step inside turns the shoe's height into a progress, handled by
 * PressDeeper while isFirst1 holds and by FollowPastThreshold afterwards. Leaving passes the last
 * written time to ReleaseAt.
 */
#include "gameplay/items/bread_controller.h"

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void BreadController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void BreadController::getAllComponent() {
    // Cleared first, so that a second call does not list the caches twice.
    deformers.clear();
    for (auto* cache : gameObject->GetComponentsInChildren<engine::PointCache>(true))
        deformers.emplace_back(cache);
    CheckParts({{"point cache", !deformers.empty()}});
}

void BreadController::setTime(float value) {
    // Kept for OnTriggerExit, which releases from this value instead of measuring the shoe again.
    time = value;
    for (auto& deformer : deformers)
        if (deformer) deformer->time = value;
}

void BreadController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    Splash();
    Pulse();
    TakeBaseline(ShoeHeight(other));
}

void BreadController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - Offset;
    float p = Progress(d);
    auto write = [this](float t) { setTime(t); };
    if (isFirst1) {
        if (!PressDeeper(d, p, write)) return;
        if (p < 0.5f || isVibrated) return;
        PlaySound("bread");
        // Set with sound off as well: the crunch belongs to that moment and never comes later in the level.
        isVibrated = true;
        return;
    }
    FollowPastThreshold(p, 0.8, write);
}

void BreadController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(time, 0.8, [this](float t) { setTime(t); });
}

}  // namespace stompwalk
