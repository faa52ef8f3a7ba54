#pragma once
#include <memory>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace stompwalk {

// The first touch shown, not only told: on level 1, until the player has first touched the screen, a hand
// slides sideways over the hint as a drag would, pressing at each end. Shown by the main menu.
class HandHint : public engine::Component {
  public:
    // Seconds of one slide across and back, and how far it goes (canvas units) either side.
    static constexpr float kPeriod = 1.6f;
    static constexpr float kReach = 130.0f;
    static constexpr int kSteps = 8;

    // Whether the hand is shown for the player as the game stands.
    static bool Wanted();

    void OnEnable() override;
    void Update() override;

  private:
    float time_ = 0.0f;
};

// The hand (a palm and a pointing finger, in white over a soft shadow) as child "imgHand" of `parent`, at
// `at`; inactive until asked for.
engine::GameObject* BuildHandHint(engine::GameObject* parent, float x, float y);

}  // namespace stompwalk
