#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A capsule along one of its object's axes; `height` runs end to end, caps included, and is never less
// than the diameter. The radius takes the larger scale of the two other axes.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    // 0 x, 1 y, 2 z.
    int direction = 1;

    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Capsule,
                .center = center,
                .radius = radius,
                .height = height,
                .direction = direction};
    }
};

}  // namespace engine
