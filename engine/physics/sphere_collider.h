#pragma once
#include "engine/physics/collider.h"

namespace engine {

// In a non-uniformly scaled object the sphere takes the largest of the three scales.
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Sphere, .center = center, .radius = radius};
    }
};

}  // namespace engine
