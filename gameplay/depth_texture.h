#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
}

namespace stompwalk {

// Makes its object's camera render a depth texture, for the effects that read one.
class DepthTexture : public engine::Component {
  public:
    engine::Handle<engine::Camera> cam;

    void Start() override;
};

}  // namespace stompwalk
