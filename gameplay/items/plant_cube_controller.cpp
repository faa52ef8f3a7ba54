/*
 * Drives a crush animation directly from the height of the pressing shoe, frame position by frame
 * position. Entry records a baseline, each stay turns the shoe's height into progress for
 * PressDeeper, and OnSpill gives the feedback once progress reaches 0.8.
 */
#include "gameplay/items/plant_cube_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace stompwalk {

PlantCubeController::PlantCubeController() {
    // OnSpill can be reached by this message as well as from OnTriggerStay, so it checks Ready()
    // for itself.
    RegisterMessage("OnSpill", [this] { OnSpill(); });
    RegisterMessage("OnEnd", [this] { OnEnd(); });
}

void PlantCubeController::Awake() {
    getAllComponent();
    FitTrigger(kPressHeight + kReach);
}

void PlantCubeController::getAllComponent() {
    animator = gameObject->GetComponent<engine::Animator>();
    CheckParts({{"animator", bool(animator)}});
}

void PlantCubeController::OnSpill() {
    if (!Ready()) return;
    PlaySound("plant cube");
    EmojiBurst();
    Splash();
    Pulse();
}

void PlantCubeController::OnEnd() {}

void PlantCubeController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    TakeBaseline(ShoeHeight(other));
}

void PlantCubeController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - kPressHeight;
    float p = Progress(d);
    // Its crush animation stands in for a deformer.
    PressDeeper(d, p, [this](float t) { animator->SetFloat("Normalized", t); });
    // ReachEnd is asked only after progress has reached 0.8, because && stops at a failed first
    // test.
    if (AtLeastDouble(p, 0.8) && ReachEnd()) OnSpill();
}

}  // namespace stompwalk
