#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stompwalk {

// On the walker's root: the picture of a fall into a pitfall. The legs ("Rig", the walker's whole visible
// body) drop into the hole over kSeconds as under gravity, pitching forward as they go, while the root, its
// physics and the game's state stay where the shoe met the pit. Nothing here decides the loss: the shoe does,
// at the moment of contact; this only shows it. PlayerInit stands the legs up again.
class WalkerFall : public engine::Component {
  public:
    static constexpr float kSeconds = 0.6f;
    // How far the legs drop in kSeconds, and how far they pitch forward (degrees).
    static constexpr float kDepth = 9.0f;
    static constexpr float kPitch = 38.0f;
    static constexpr const char* kClip = "fall";

    // Starts the fall toward the world point `pit` (the middle of the hole), with its sound when the
    // effects are on. A fall under way goes on.
    void Begin(engine::Vector3 pit);
    void Reset();
    bool falling() const { return falling_; }
    // 0 at the contact, 1 once the legs are down.
    float progress() const;

    void Update() override;

  private:
    void Pose(float u);

    bool falling_ = false;
    float time_ = 0.0f;
    // The rig's drift toward the middle of the hole, in the root's space.
    engine::Vector3 drift_{0.0f};
};

}  // namespace stompwalk
