#pragma once
#include <string>

#include "engine/core/handle.h"
#include "gameplay/items/item_controller.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace stompwalk {

// Flavours of the shattering item.
enum class ItemID : std::int32_t { Diamond = 0, Lighter = 1, Candy = 2, Ice = 3 };

// An item that shatters the moment a shoe touches it: its first child is broken into loose pieces by the
// scene's fracture controller. The diamond pays 10 into the level's score; the lighter and the candy push
// the walker back with a burst of particles; the ice only cracks.
class SplinterItemController : public ItemController {
  public:
    static constexpr int kDiamondScore = 10;
    static constexpr float kPushBack = -100.0f;

    ItemID ID = ItemID::Diamond;
    // Name of the material the diamond takes just before it shatters, so its pieces flash in it.
    std::string Material;
    engine::Handle<engine::GameObject> goMesh;
    engine::Handle<engine::ParticleSystem> particle1;
    engine::Handle<engine::ParticleSystem> particle2;
    bool isFrist = true;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    void Shatter(engine::Collider* shoe);
    engine::ParticleSystem* Particle(const char* child);
};

}  // namespace stompwalk
