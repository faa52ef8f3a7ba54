#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace stompwalk {

// One key cap of a keyboard: a trigger held still until a shoe touches it; then it turns solid and flies
// off, a free physics body for the rest of the level.
class KeyController : public engine::Component {
  public:
    engine::Handle<engine::Rigidbody> rigidbody;
    // Its own collider, a trigger until the cap is hit.
    engine::Handle<engine::BoxCollider> meshCollider;
    bool isFrist = true;

    static constexpr float kLift = 10.0f;

    void getAllComponent();
    void init() {}
    bool Ready() const { return rigidbody && meshCollider; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace stompwalk
