/*
 * Softens the moment the walker leaves its standing pose. While the animator stands, LateUpdate
 * keeps recording the hips and six leg joints; once it walks, the recorded pose is blended into
 * the walking one until kSeconds have passed. It works on the pose already written this frame, so
 * it has to run after the animator.
 */
#include "gameplay/walker_stance.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace stompwalk {

namespace {

// Must stay equal to the state numbers of WalkerAnimation.
constexpr int kStanding = 0;
constexpr int kWalking = 1;

}  // namespace

void WalkerStance::Start() {
    animator_ = gameObject->GetComponent<engine::Animator>();
    int i = 0;
    for (const char* side : {"Left", "Right"}) {
        const std::string hip = std::string("Rig/Hips/") + side + "UpLeg";
        const std::string knee = hip + "/" + side + "Leg";
        const std::string ankle = knee + "/" + side + "Foot";
        for (const std::string& path : {hip, knee, ankle})
            joints_[i++] = transform->Find(path);
    }
    hips_ = transform->Find("Rig/Hips");
}

void WalkerStance::LateUpdate() {
    easing_ = 0.0f;
    if (!animator_ || !hips_ || std::find(joints_.begin(), joints_.end(), nullptr) != joints_.end()) return;
    if (animator_->IsInState(kStanding)) {
        for (int i = 0; i < kJoints; ++i)
            stand_[i] = joints_[i]->localRotation();
        standHips_ = hips_->localPosition();
        seenStanding_ = wasStanding_ = true;
        time_ = 0.0f;
        return;
    }
    // Any other state, or a finished ease, clears wasStanding_, so another ease needs a new
    // standing frame first.
    const bool stepping = wasStanding_ && seenStanding_ && animator_->IsInState(kWalking);
    if (!stepping) {
        wasStanding_ = false;
        return;
    }
    time_ += runtime().time.deltaTime;
    if (time_ >= kSeconds) {
        wasStanding_ = false;
        return;
    }
    const float t = time_ / kSeconds;
    // Smoothstep: at 0.05 of 0.2 seconds t is 0.25 and w about 0.16, so the legs still mostly
    // stand.
    const float w = t * t * (3.0f - 2.0f * t);
    easing_ = 1.0f - w;
    for (int i = 0; i < kJoints; ++i)
        joints_[i]->SetLocalRotation(glm::slerp(stand_[i], joints_[i]->localRotation(), w));
    hips_->SetLocalPosition(glm::mix(standHips_, hips_->localPosition(), w));
}

}  // namespace stompwalk
