#pragma once
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vector3 size{1.0f};

    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Box, .center = center, .size = size};
    }
};

}  // namespace engine
