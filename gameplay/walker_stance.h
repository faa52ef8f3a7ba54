#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace stompwalk {

// On the walker's root, after its animator: the first step out of the standing pose (feet side by side)
// eases into the walk's stride over kSeconds instead of jumping to it. It only moves the legs' joints the
// animator has just posed, and only in those first moments.
class WalkerStance : public engine::Component {
  public:
    static constexpr float kSeconds = 0.2f;

    void Start() override;
    void LateUpdate() override;

    // 0 while standing or walking; between 0 and 1 while easing into the stride.
    float easing() const { return easing_; }

  private:
    static constexpr int kJoints = 6;
    engine::Animator* animator_ = nullptr;
    std::array<engine::Transform*, kJoints> joints_{};
    engine::Transform* hips_ = nullptr;
    // The standing pose last seen, and how far into the ease the legs are.
    std::array<engine::Quaternion, kJoints> stand_{};
    engine::Vector3 standHips_{0.0f};
    bool seenStanding_ = false;
    bool wasStanding_ = false;
    float time_ = 0.0f;
    float easing_ = 0.0f;
};

}  // namespace stompwalk
