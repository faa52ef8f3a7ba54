#pragma once
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A piggy bank that bursts at the first touch: the whole pig gives way to its shards, and the shards and the
// gold coins inside are thrown up by an explosion below it.
class PiggybankController : public ItemController {
  public:
    static constexpr float kShardForce = 2500.0f;
    static constexpr float kCoinForce = 12000.0f;
    static constexpr float kRadius = 20.0f;
    // The explosion's centre sits this far below the pig, so that everything flies up and out.
    static constexpr float kDepth = 10.0f;

    engine::Handle<engine::GameObject> goMesh;
    engine::Handle<engine::GameObject> goMix;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void init();
    // `pos` is the shoe's position; the burst does not depend on it.
    void boom(engine::Vector3 pos);
};

}  // namespace stompwalk
