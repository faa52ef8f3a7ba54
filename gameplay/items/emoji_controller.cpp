/*
 * Launches a pooled emoji with a random picture and keeps it turned to the camera. Fire places it,
 * starts two tweens side by side and hands the object back to the pool from the longer one.
 */
#include "gameplay/items/emoji_controller.h"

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
    // The offset reaches 5 in any direction around a point 5 above pos, so the emoji never starts
    // below pos.
    transform->SetPosition(pos + random.insideUnitSphere() * 5.0f + engine::Vector3(0.0f, 5.0f, 0.0f));

    engine::GameObject* self = gameObject;
    // The target is relative to z, so it must be read after the position is set.
    engine::tween::MoveZ(transform, transform->position().z + 15.0f, kForwardTime);
    engine::tween::MoveY(transform, kTopY, kRiseTime).OnComplete([self] {
        ObjectPool::Instance().RecycleObj(self);
    });
}

void EmojiController::LateUpdate() {
    // The main camera may come with a later scene than the pool's first emoji.
    if (!camera) camera = engine::Camera::main(runtime());
    if (engine::Camera* cam = camera.get()) transform->SetRotation(cam->transform->rotation());
}

}  // namespace stompwalk
