#pragma once
#include "engine/core/handle.h"
#include "gameplay/items/item_controller.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace stompwalk {

// A roach crawling on the track: a shoe squashes it flat and its splash spreads. Every touch gives the
// feedback again; the flat body and the splash stay as they are.
class RoachController : public ItemController {
  public:
    static constexpr float kSplashScale = 2.0f;
    static constexpr float kSplashSeconds = 0.5f;

    engine::Handle<engine::GameObject> goBody;
    engine::Handle<engine::GameObject> goBlood;
    engine::Handle<engine::Animator> animator;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace stompwalk
