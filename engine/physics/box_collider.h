/*
 * Supplies a box shape from a full, unscaled size; changing the size calls Touch so that an
 * existing physics entry is marked changed.
 */
#pragma once
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    // Full size along each axis.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size) {
        size_ = size;
        Touch();
    }

    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Box, .center = center(), .size = size_};
    }

  private:
    Vector3 size_{1.0f};
};

}  // namespace engine
