/*
 * Switches the camera on the same object to depth rendering at start, and does nothing without
 * one.
 */
#include "gameplay/depth_texture.h"

#include "engine/anim/camera.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void DepthTexture::Start() {
    cam = gameObject->GetComponent<engine::Camera>();
    if (engine::Camera* c = cam.get()) c->depthTextureMode = engine::DepthTextureMode::Depth;
}

}  // namespace stompwalk
