#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animator.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace stompwalk {

// The walker's proportions. The root stands on the ground; each leg hangs from the hips in three joints
// (hip, knee, ankle), and the shoe below the ankle has its transform at the sole.
struct WalkerRig {
    static constexpr float kHipHeight = 11.0f;
    static constexpr float kHipSide = 1.3f;
    static constexpr float kThigh = 6.0f;
    static constexpr float kShin = 6.0f;
    static constexpr float kAnkle = 1.0f;
    // A planted sole sinks this far below the top of what it stands on, so that it presses into it.
    static constexpr float kPlantY = -0.1f;
    // How high a swinging sole rises: above the tallest item's trigger.
    static constexpr float kLift = 6.5f;
    // Half the distance a planted foot travels under the body: a step is 11 units, a cycle 22.
    static constexpr float kHalfStep = 5.5f;
};

// The walk cycle's sole position of the left foot at phase `u` (0..1), in the root's axes: x unused, y up,
// z forward. The left foot is planted during the first half, the right (half a cycle later) the second.
engine::Vector3 SolePath(float u);

// States 0 standing, 1 walking (placed by "Progress", one cycle per clip), 2 the win pose (calls OnWin at its
// end), 3 the end pose.
std::shared_ptr<const engine::AnimatorController> WalkerAnimation();

// The walker template "Player/Walker": the root "Player" with its controller, animator, kinematic body,
// the confetti children and the rig whose shoes are the colliders tagged "Player".
std::unique_ptr<engine::GameObject> BuildWalker(const nlohmann::json& fields);

// The shoe, foot and strap looks, registered once per run in the render assets.
void RegisterWalkerLooks(engine::Runtime& rt);

}  // namespace stompwalk
