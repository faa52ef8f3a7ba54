/*
 * Keeps the camera on the walker. Each Start state puts it back to its first pose and measures its
 * offset from the target, and late updates then ease it towards the target plus that offset.
 * During a fall it stays in place and only turns, and a shake holds off both until its tween
 * completes.
 */
#include "gameplay/camera_controller.h"

#include "core/game_event_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_kinds.h"
#include "gameplay/walker_fall.h"

namespace stompwalk {

// Gestures are measured in canvas units by the input layer itself, so the camera has nothing to register
// with it.
void CameraController::Awake() {
    GameEventManager::Instance().AddListener(EventID::UpdateGameState,
                                             {this, &CameraController::onUpdateGameState});
    // Taken once, so every Start measures from the same pose and not from where the last run left
    // the camera.
    defaultPos = transform->position();
    defaultRotation = transform->rotation();
    if (!transform->parent()) engine::DontDestroyOnLoad(gameObject);
}

void CameraController::OnDestroy() {
    GameEventManager::Instance().RemoveListener(EventID::UpdateGameState,
                                                {this, &CameraController::onUpdateGameState});
}

void CameraController::onUpdateGameState(const EventInfo& e) {
    if (e.As<GameState>() != GameState::Start) return;
    Target = engine::GameObject::Find("Player");
    transform->SetPosition(defaultPos);
    transform->SetRotation(defaultRotation);
    if (engine::GameObject* target = Target.get()) {
        // Needs the pose reset above; measured earlier, it would carry over the lag of the last
        // follow.
        offset = transform->position() - target->transform->position();
        DefaultY = target->transform->position().y;
    }
}

void CameraController::LateUpdate() {
    engine::GameObject* target = Target.get();
    if (!target || !isFollow) return;
    if (LookAfterFall(*target)) return;
    const engine::Vector3 at = target->transform->position();
    // The height comes from DefaultY, not at.y: a walker climbing from 0 to 1.5 does not lift the
    // camera.
    const engine::Vector3 goal = engine::Vector3(at.x, DefaultY, at.z) + offset;
    // A share of the remaining way; with Smooth at 5, a 0.3 s frame gives 1.5, clamped to 1 so the
    // camera lands on the goal and does not overshoot.
    const float t = engine::Clamp01(runtime().time.deltaTime * Smooth);
    const engine::Vector3 from = transform->position();
    transform->SetPosition(from + (goal - from) * t);
}

// True means the fall has the camera this frame and LateUpdate must not move it.
bool CameraController::LookAfterFall(engine::GameObject& target) {
    const auto* fall = target.GetComponent<WalkerFall>();
    engine::Transform* rig = target.transform->Find("Rig");
    if (!fall || !fall->falling() || !rig) return false;
    // The legs' hips, not their feet: what a player's eye follows down.
    const engine::Vector3 look = rig->TransformPoint({0.0f, 2.5f, 0.0f}) - transform->position();
    // Closer than 0.001 there is no direction to normalize, so the rotation stays.
    if (glm::dot(look, look) < 1e-6f) return true;
    const engine::Quaternion goal =
        glm::quatLookAtLH(glm::normalize(look), engine::Vector3(0.0f, 1.0f, 0.0f));
    const float t = engine::Clamp01(runtime().time.deltaTime * kFallTurn);
    transform->SetRotation(glm::slerp(transform->rotation(), goal, t));
    return true;
}

void CameraController::Shake(float duration, float magnitude) {
    // Otherwise LateUpdate would move the camera while the tween shakes it.
    isFollow = false;
    const engine::Vector3 before = transform->localPosition();
    engine::tween::ShakePosition(
        transform, duration,
        {.strength = {magnitude, magnitude, 0.0f}, .vibrato = 10, .randomness = 90.0f, .fadeOut = true})
        .OnComplete([this, before] {
            transform->SetLocalPosition(before);
            isFollow = true;
        });
}

}  // namespace stompwalk
