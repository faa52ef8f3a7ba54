/*
 * Turns the shoe's height into a progress on each trigger step and shows the shape for it. At 0.95
 * the walker is pushed and Boom hides the shapes and clears isPlay, so later steps return early.
 * isBoom keeps the exit handler from bringing the intact shape back.
 */
#include "gameplay/items/balloon_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void BalloonController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void BalloonController::getAllComponent() {
    particle = gameObject->GetComponentAt<engine::ParticleSystem>("CartoonyFightAction2");
    CheckParts(
        {{"particle system on \"CartoonyFightAction2\"", bool(particle)}, {"shapes", !goMeshs.empty()}});
}

void BalloonController::setShowMeshByTime(float time) {
    if (goMeshs.empty()) return;
    const float t = std::clamp(time, 0.0f, 1.0f);
    const int count = static_cast<int>(goMeshs.size());
    // Cuts 0 to 1 into equal bands, one per shape: with four shapes 0.6 gives floor(2.4) = 2. At
    // exactly 1 the floor gives 4, and min brings it back to the last index, 3.
    const int index = std::min(static_cast<int>(std::floor(t * static_cast<float>(count))), count - 1);
    for (auto& shape : goMeshs)
        if (shape) shape->SetActive(false);
    if (goMeshs[index]) goMeshs[index]->SetActive(true);
}

void BalloonController::Boom() {
    isBoom = true;
    for (auto& shape : goMeshs)
        if (shape) shape->SetActive(false);
    PlaySound("balloon");
    if (particle) particle->Play();
    // A burst: a harder jolt than a squash.
    Splash(kBurstStrength);
    Pulse();
    isPlay = false;
    EmojiBurst();
}

void BalloonController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !isPlay || !Ready()) return;
    float p = Progress(ShoeHeight(other) - Offset);
    setShowMeshByTime(p);
    if (!AtLeastDouble(p, 0.95)) return;
    PushWalker(other, kPush);
    Boom();
}

void BalloonController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || isBoom || !Ready()) return;
    setShowMeshByTime(0.0f);
}

}  // namespace stompwalk
