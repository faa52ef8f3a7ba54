#include "gameplay/walker_fall.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace stompwalk {

namespace {

engine::Transform* Rig(engine::GameObject& walker) {
    return walker.transform->Find("Rig");
}

}  // namespace

void WalkerFall::Begin(engine::Vector3 pit) {
    if (falling_) return;
    falling_ = true;
    time_ = 0.0f;
    // Sideways toward the hole's middle line, a little, so a shoe caught at the rim still goes in.
    engine::Vector3 local = transform->InverseTransformPoint(pit);
    drift_ = {std::clamp(local.x, -1.5f, 1.5f) * 0.5f, 0.0f, 1.2f};
    GameManager* gm = GameManager::TryInstance();
    if (gm && gm->Setting.IsEnableSound)
        if (AudioManager* audio = AudioManager::Am()) audio->PlaySound(kClip);
}

void WalkerFall::Reset() {
    falling_ = false;
    time_ = 0.0f;
    Pose(0.0f);
}

float WalkerFall::progress() const {
    return falling_ ? std::min(1.0f, time_ / kSeconds) : 0.0f;
}

void WalkerFall::Update() {
    if (!falling_ || time_ >= kSeconds) return;
    time_ = std::min(kSeconds, time_ + runtime().time.deltaTime);
    Pose(time_ / kSeconds);
}

// `u` from 0 to 1: the drop grows with its square (a fall from rest), the pitch eases in.
void WalkerFall::Pose(float u) {
    engine::Transform* rig = Rig(*gameObject);
    if (!rig) return;
    rig->SetLocalPosition(drift_ * u + engine::Vector3(0.0f, -kDepth * u * u, 0.0f));
    rig->SetLocalEulerAngles({kPitch * u * (2.0f - u), 0.0f, 0.0f});
}

}  // namespace stompwalk
