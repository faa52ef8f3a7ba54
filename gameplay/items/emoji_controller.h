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
// its flight ends. Its picture is drawn off to the side of the track, level with its flight, so that it never
// hides what is ahead, and it fades out before it rises into the HUD at the top of the screen.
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
    // How far beside the item the picture is drawn (world units), at least; the track is 10 wide.
    static constexpr float kSideOffset = 6.5f;
    // The share of the screen's height (from the bottom) over which the picture fades out.
    static constexpr float kFadeFrom = 0.72f;
    static constexpr float kFadeTo = 0.8f;

    void Fire(const engine::Vector3& pos);

    void Awake() override;
    void LateUpdate() override;

  private:
    // The world x where the picture is drawn.
    float drawX_ = 0.0f;
};

}  // namespace stompwalk
