#pragma once
#include <vector>

#include "engine/core/handle.h"
#include "gameplay/items/item_controller.h"

namespace engine {
class Rigidbody;
}

namespace stompwalk {

// A cube of small coloured cubes, held together until a shoe touches it and blows them apart.
class MagicCubeController : public ItemController {
  public:
    static constexpr float kForce = 1500.0f;
    static constexpr float kRadius = 20.0f;

    // The body of each direct child, in child order.
    std::vector<engine::Handle<engine::Rigidbody>> rigidbodies;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace stompwalk
