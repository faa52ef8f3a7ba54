#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace stompwalk {

// A piano key: its child "Line" sinks with the shoe standing on it, never above its rest height nor below
// `minY`, and springs back when the shoe leaves.
class LineController : public engine::Component {
  public:
    engine::Handle<engine::GameObject> go;
    // How far below the shoe's sole the key's base follows it (the key's height).
    float dictance = 0.0f;
    // World heights: the deepest the key goes, and its rest height, taken when it wakes.
    float minY = 0.0f;
    float maxY = 0.0f;

    static constexpr float kReturnTime = 0.2f;

    void getAllComponent();
    void init();

    void Awake() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
