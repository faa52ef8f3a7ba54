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
    // While the main menu waits for the first touch the key is all that moves on screen: there it turns in
    // steps of this many degrees, so that the picture is drawn a few times a second instead of every frame.
    static constexpr float kMenuStep = 12.0f;

    bool isFirst = true;

    void Update() override;
    // Degrees turned so far.
    float turned() const { return turned_; }
    void OnTriggerEnter(engine::Collider* other) override;

  private:
    float turned_ = 0.0f;
    float shown_ = 0.0f;
};

// The key pickup "Prefabs/Key": a golden key over a trigger the walker's shoes touch.
std::unique_ptr<engine::GameObject> BuildKey(const nlohmann::json& fields);
void RegisterKeyTemplate(engine::Runtime& rt);

}  // namespace stompwalk
