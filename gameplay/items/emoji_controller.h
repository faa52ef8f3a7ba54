#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace stompwalk {

// An emoji that flies up out of a crushed item, facing the camera, and gives itself back to the pool when
// its flight ends.
class EmojiController : public engine::Component {
  public:
    engine::Handle<engine::SpriteRenderer> sprite;
    engine::Handle<engine::Camera> camera;
    // The pictures to choose from; the template gives at least one.
    std::vector<std::shared_ptr<const engine::Sprite>> Sprites;

    // Seconds of the two flights: forward along z, and up to the absolute height kTopY.
    static constexpr float kForwardTime = 2.0f;
    static constexpr float kRiseTime = 4.0f;
    static constexpr float kTopY = 40.0f;

    void Fire(const engine::Vector3& pos);

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace stompwalk
