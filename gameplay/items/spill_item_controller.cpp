/*
 * Drives an item pressed by a shoe through a deformer and a spill animator, with the differences
 * between items held in `spill_`. Awake must find both parts first, since the trigger handlers do
 * nothing until Ready() holds. Stay then works in two phases split by `isFirst1`: pressing deeper,
 * then following the shoe past the release point.
 */
#include "gameplay/items/spill_item_controller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

// Keeps the `Spill` strings as bare pointers, so they must outlive the controller; string literals
// do.
SpillItemController::SpillItemController(Spill spill) : spill_(spill) {
    RegisterMessage("OnSpill", [this] { OnSpill(); });
}

void SpillItemController::Awake() {
    getAllComponent();
    FitTrigger(PressBase() + kReach);
}

void SpillItemController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    animatorSpill = gameObject->GetComponentAt<engine::Animator>(spill_.animator);
    const std::string animator = "animator on \"" + std::string(spill_.animator) + "\"";
    CheckParts({{"point cache", bool(deformer)}, {animator.c_str(), bool(animatorSpill)}});
}

void SpillItemController::OnSpill() {
    if (!Ready()) return;
    animatorSpill->SetInteger("State", 1);
    if (spill_.eventSound) PlaySound(spill_.eventSound);
}

void SpillItemController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    if (spill_.crushSound) PlaySound(spill_.crushSound);
    Splash();
    Pulse();
    TakeBaseline(ShoeHeight(other));
}

void SpillItemController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - PressBase();
    float p = Progress(d);
    if (isFirst1) {
        // Spilling is judged by the deformer's time, not by `p`: with `spillFrom` 0.3, a time of
        // 0.2 stops here and 0.3 goes on.
        if (!PressDeeper(d, p, deformer->time)) return;
        if (deformer->time < spill_.spillFrom) return;
        // `isVibrated` limits the sound to once, while State 1 is set again on each deep enough
        // press.
        if (spill_.spillSound && !isVibrated) {
            isVibrated = true;
            PlaySound(spill_.spillSound);
        }
        animatorSpill->SetInteger("State", 1);
        return;
    }
    if (FollowPastThreshold(p, spill_.release, deformer->time)) animatorSpill->SetInteger("State", 2);
}

void SpillItemController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(deformer->time, spill_.release);
    StickShoe(other, 2);
}

}  // namespace stompwalk
