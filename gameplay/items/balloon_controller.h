#pragma once
#include <vector>

#include "gameplay/items/item_controller.h"

namespace engine {
class ParticleSystem;
}

namespace stompwalk {

// A balloon: one of its shapes shows at a time, from intact to most squashed, following the shoe; it
// springs back when the shoe leaves. Pressed to 0.95 it pops, pushes the walker back and is gone.
class BalloonController : public ItemController {
  public:
    // The shapes from intact (index 0) to most squashed; the template fills it.
    std::vector<engine::Handle<engine::GameObject>> goMeshs;
    engine::Handle<engine::ParticleSystem> particle;
    // Still there to be popped.
    bool isPlay = true;
    bool isBoom = false;

    static constexpr float kDefaultOffset = 3.0f;
    static constexpr float kPush = -50.0f;

    void getAllComponent();
    bool Ready() const { return bool(particle) && !goMeshs.empty(); }
    // Shows exactly the shape for progress `time`; a balloon without shapes shows nothing.
    void setShowMeshByTime(float time);
    void Boom();

    void Awake() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
