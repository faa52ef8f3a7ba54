/*
 * Ties template names to the functions that build the walker, the camera and the track pieces.
 * Only the camera is put together here: one object that carries the engine camera, the controller
 * that follows the walker and the depth texture.
 */
#include "gameplay/gameplay_templates.h"

#include <nlohmann/json.hpp>

#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "gameplay/camera_controller.h"
#include "gameplay/depth_texture.h"
#include "gameplay/scenery.h"
#include "gameplay/track_pieces.h"
#include "gameplay/walker_rig.h"

namespace stompwalk {
namespace {

std::unique_ptr<engine::GameObject> BuildCamera(const nlohmann::json& fields) {
    auto obj = engine::GameObject::Create("Main Camera");
    obj->tag = "MainCamera";
    auto* cam = obj->AddComponent<engine::Camera>();
    // A field that is absent or of the wrong type leaves the component's own default in place. The
    // same holds for Smooth and isFollow, and for fields that are no object, where find returns
    // end().
    if (auto it = fields.find("fieldOfView"); it != fields.end() && it->is_number()) cam->fieldOfView = *it;
    auto* follow = obj->AddComponent<CameraController>();
    if (auto it = fields.find("Smooth"); it != fields.end() && it->is_number()) follow->Smooth = *it;
    if (auto it = fields.find("isFollow"); it != fields.end() && it->is_boolean()) follow->isFollow = *it;
    obj->AddComponent<DepthTexture>();
    return obj;
}

}  // namespace

void RegisterGameplayTemplates(engine::Runtime& rt) {
    rt.templates.Register("Player/Walker", BuildWalker);
    rt.templates.Register("Camera/Main", BuildCamera);
    rt.templates.Register("Track/Ground", BuildGround);
    rt.templates.Register("Track/Slope", BuildSlope);
    rt.templates.Register("Track/Pitfall", BuildPitfall);
    rt.templates.Register("Track/AutoWalk", BuildAutoWalk);
    rt.templates.Register("Track/End", BuildEnd);
    rt.templates.Register("Track/Scenery", BuildScenery);
}

}  // namespace stompwalk
