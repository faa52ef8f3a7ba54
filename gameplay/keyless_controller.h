#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace stompwalk {

// The key on the track: the first shoe that touches it takes it, which the key bar counts.
class KeylessController : public engine::Component {
  public:
    // Degrees a second the key turns about the vertical while it waits.
    static constexpr float kTurnSpeed = 60.0f;

    bool isFirst = true;

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

// The key pickup "Prefabs/Key": a golden key over a trigger the walker's shoes touch.
std::unique_ptr<engine::GameObject> BuildKey(const nlohmann::json& fields);
void RegisterKeyTemplate(engine::Runtime& rt);

}  // namespace stompwalk
