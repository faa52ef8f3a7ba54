#pragma once
#include "engine/physics/collider.h"

namespace engine {

// In a non-uniformly scaled object the sphere takes the largest of the three scales.
class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        Touch();
    }

    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Sphere, .center = center(), .radius = radius_};
    }

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
