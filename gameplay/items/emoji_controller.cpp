/*
 * Launches an emoji from an item and runs its flight. Fire picks a picture, scatters the starting
 * point, fixes the x at which the picture will be drawn, and starts two movements; the end of the
 * rise hands the object back to the pool. LateUpdate then turns the object to the camera, shifts
 * the picture to that x and sets its transparency from its height on the screen.
 */
#include "gameplay/items/emoji_controller.h"

#include <cmath>

#include "core/object_pool.h"
#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween_kinds.h"

namespace stompwalk {

void EmojiController::Awake() {
    sprite = gameObject->GetComponent<engine::SpriteRenderer>();
    camera = engine::Camera::main(runtime());
}

void EmojiController::Fire(const engine::Vector3& pos) {
    engine::Random& random = runtime().random;
    if (!Sprites.empty() && sprite) {
        int index = random.Range(0, static_cast<int>(Sprites.size()));
        sprite->sprite = Sprites[index];
    }
    const engine::Vector3 scatter = random.insideUnitSphere();
    transform->SetPosition(pos + scatter * 5.0f + engine::Vector3(0.0f, 5.0f, 0.0f));
    // The scatter's side picks the side of the track.
    drawX_ = pos.x + (scatter.x < 0.0f ? -1.0f : 1.0f) * (kSideOffset + std::abs(scatter.x));

    engine::GameObject* self = gameObject;
    // The forward flight lasts 2 s and the rise 4 s, so recycling when the rise ends cuts neither
    // short.
    engine::tween::MoveZ(transform, transform->position().z + 15.0f, kForwardTime);
    engine::tween::MoveY(transform, kTopY, kRiseTime).OnComplete([self] {
        ObjectPool::Instance().RecycleObj(self);
    });
}

void EmojiController::LateUpdate() {
    // The main camera may come with a later scene than the pool's first emoji.
    if (!camera) camera = engine::Camera::main(runtime());
    engine::Camera* cam = camera.get();
    if (cam) transform->SetRotation(cam->transform->rotation());
    engine::SpriteRenderer* picture = sprite.get();
    if (!picture) return;
    picture->drawOffset = {drawX_ - transform->position().x, 0.0f, 0.0f};
    if (!cam || cam->pixelHeight <= 0) return;
    const engine::Vector3 drawn = transform->position() + picture->drawOffset;
    // A share of the screen's height, 0 at the bottom. At 0.76 the alpha is (0.8 − 0.76) / 0.08 =
    // 0.5; from 0.8 up it is 0.
    const float height = cam->WorldToScreenPoint(drawn).y / static_cast<float>(cam->pixelHeight);
    picture->color.a = engine::Clamp01((kFadeTo - height) / (kFadeTo - kFadeFrom));
}

}  // namespace stompwalk
