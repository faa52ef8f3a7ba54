#pragma once
#include "engine/physics/collider.h"

namespace engine {

// A capsule along one of its object's axes; `height` runs end to end, caps included, and is never less
// than the diameter. The radius takes the larger scale of the two other axes.
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        Touch();
    }
    float height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        Touch();
    }
    // 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void SetDirection(int axis) {
        direction_ = axis;
        Touch();
    }

    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Capsule,
                .center = center(),
                .radius = radius_,
                .height = height_,
                .direction = direction_};
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
