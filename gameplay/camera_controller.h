#pragma once
#include "core/event_info.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace stompwalk {

// On the game camera: follows the walker at a fixed offset and height, smoothing its motion, and goes back to
// its starting place whenever a level starts. While the walker falls into a pit it stops following and turns
// to look down after the legs.
class CameraController : public engine::Component {
  public:
    engine::Handle<engine::GameObject> Target;
    // Fraction of the remaining distance closed per second.
    float Smooth = 10.0f;
    bool isFollow = true;
    engine::Vector3 offset{0.0f};
    engine::Vector3 defaultPos{0.0f};
    float DefaultY = 0.0f;
    // The camera's turn at its creation, which every level start restores after a fall.
    engine::Quaternion defaultRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // How fast it turns after a fall: fraction of the remaining turn per second.
    static constexpr float kFallTurn = 6.0f;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Shake(float duration, float magnitude);
    void onUpdateGameState(const EventInfo& e);

  private:
    // Turns toward the falling legs; false when the target is not falling.
    bool LookAfterFall(engine::GameObject& target);
};

}  // namespace stompwalk
