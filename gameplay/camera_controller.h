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
// its starting place whenever a level starts.
class CameraController : public engine::Component {
  public:
    engine::Handle<engine::GameObject> Target;
    // Fraction of the remaining distance closed per second.
    float Smooth = 10.0f;
    bool isFollow = true;
    engine::Vector3 offset{0.0f};
    engine::Vector3 defaultPos{0.0f};
    float DefaultY = 0.0f;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Shake(float duration, float magnitude);
    void onUpdateGameState(const EventInfo& e);
};

}  // namespace stompwalk
