#pragma once
#include <memory>

#include "engine/routine/routine.h"
#include "gameplay/items/item_controller.h"

namespace engine {
class GameObject;
struct Material;
}  // namespace engine

namespace stompwalk {

// A striped ball: it keeps the deepest shape of its first pressing, and once a shoe presses it to 0.8 (in
// that pressing or a later one) it shoots a volley of nine balls from "FirePos", one every 0.05 s.
class ColorballController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    // The object whose world position the balls start from.
    engine::Handle<engine::GameObject> firePos;
    // Given to every ball it shoots.
    std::shared_ptr<const engine::Material> MaterialBall;

    static constexpr int kBalls = 9;
    static constexpr float kBallInterval = 0.05f;
    static constexpr float kBallSpeed = 50.0f;

    void getAllComponent();
    bool Ready() const { return deformer && firePos; }
    void boom();
    engine::Routine createBall();

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
