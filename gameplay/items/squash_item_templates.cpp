// The squash items: a loaf of bread, a paper cup and a piece of sushi.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "gameplay/items/bread_controller.h"
#include "gameplay/items/cap_controller.h"
#include "gameplay/items/item_parts.h"
#include "gameplay/items/item_templates.h"
#include "gameplay/items/sushi_controller.h"

namespace stompwalk {
namespace {

using engine::GameObject;
using engine::MeshShape;
using engine::Vector3;
using namespace item_parts;

constexpr float kLowOffset = 0.2f;
constexpr float kTallPress = ItemController::kPressHeight;

// The crumb and its crust flatten together, each from its own base on the ground.
std::unique_ptr<GameObject> BuildBread(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Bread");
    auto* item = obj->AddComponent<BreadController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 2.8f, 4.2f);

    GameObject* crumb = obj->CreateChild("Bread");
    AddLook(*crumb, "Bread crumb",
            {{.shape = MeshShape::Box, .size = {2.2f, 1.3f, 3.6f}, .offset = {0, 0.65f, 0}},
             // The cut ends show the pale crumb.
             {.shape = MeshShape::Box,
              .size = {1.9f, 1.1f, 3.64f},
              .offset = {0, 0.65f, 0},
              .tint = Rgb(250, 232, 190)}},
            Rgb(196, 120, 50));
    crumb->AddComponent<engine::PointCache>(engine::DeformKind::Squash, 0.75f);
    GameObject* crust = obj->CreateChild("Bread_top");
    std::vector<engine::MeshPart> top = {{.shape = MeshShape::Capsule,
                                          .size = {2.3f, 3.7f, 1.3f},
                                          .offset = {0, 1.3f, 0},
                                          .rotation = {90.0f, 0.0f, 0.0f}}};
    // The scored marks across the top of the loaf.
    for (float z : {-1.1f, -0.37f, 0.37f, 1.1f})
        top.push_back({.shape = MeshShape::Box,
                       .size = {1.7f, 0.12f, 0.18f},
                       .offset = {0, 1.93f, z},
                       .rotation = {0.0f, 0.0f, 0.0f},
                       .tint = Rgb(240, 200, 130)});
    AddLook(*crust, "Bread crust", std::move(top), Rgb(170, 92, 30));
    crust->AddComponent<engine::PointCache>(engine::DeformKind::Squash, 0.75f);
    return obj;
}

// A tall takeaway cup: the depth is measured from the fixed height 3, so it stands about 5 tall.
std::unique_ptr<GameObject> BuildCup(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Cup");
    auto* item = obj->AddComponent<CapController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, 3.0f, 3.0f);

    AddLook(*obj, "Cup",
            {{.shape = MeshShape::Cylinder, .size = {2.0f, 0.6f, 2.0f}, .offset = {0, 0.3f, 0}},
             {.shape = MeshShape::Cylinder, .size = {2.3f, 2.2f, 2.3f}, .offset = {0, 1.7f, 0}},
             {.shape = MeshShape::Cylinder, .size = {2.6f, 2.0f, 2.6f}, .offset = {0, 3.7f, 0}},
             // The printed band and the rolled rim.
             {.shape = MeshShape::Cylinder,
              .size = {2.46f, 1.2f, 2.46f},
              .offset = {0, 2.3f, 0},
              .tint = Rgb(220, 50, 60)},
             {.shape = MeshShape::Torus,
              .size = {2.7f, 0.2f, 2.7f},
              .offset = {0, 4.7f, 0},
              .tint = Rgb(235, 235, 235)},
             // Coffee inside.
             {.shape = MeshShape::Cylinder,
              .size = {2.4f, 0.05f, 2.4f},
              .offset = {0, 4.5f, 0},
              .tint = Rgb(90, 50, 25)}},
            Rgb(252, 250, 244));
    obj->AddComponent<engine::PointCache>(engine::DeformKind::Squash, 0.8f);
    return obj;
}

// Nigiri: a block of rice wrapped in a band of seaweed under a slice of salmon. Depth from the fixed
// height 3, so it stands about 4.5 tall.
std::unique_ptr<GameObject> BuildSushi(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Sushi");
    auto* item = obj->AddComponent<SushiController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, 3.4f, 5.0f);

    std::vector<engine::MeshPart> parts = {{.shape = MeshShape::Capsule,
                                            .size = {3.0f, 4.2f, 3.4f},
                                            .offset = {0, 1.7f, 0},
                                            .rotation = {90.0f, 0.0f, 0.0f}},
                                           {.shape = MeshShape::Box,
                                            .size = {3.4f, 0.8f, 4.8f},
                                            .offset = {0, 3.6f, 0},
                                            .tint = Rgb(250, 120, 80)},
                                           {.shape = MeshShape::Box,
                                            .size = {3.5f, 3.6f, 0.9f},
                                            .offset = {0, 2.0f, 0},
                                            .tint = Rgb(30, 50, 35)}};
    // The pale fat lines across the salmon.
    for (float z : {-1.6f, -0.5f, 0.6f, 1.7f})
        parts.push_back({.shape = MeshShape::Box,
                         .size = {3.42f, 0.82f, 0.14f},
                         .offset = {0, 3.6f, z},
                         .rotation = {0.0f, 20.0f, 0.0f},
                         .tint = Rgb(255, 200, 170)});
    AddLook(*obj, "Sushi", std::move(parts), Rgb(250, 250, 245));
    obj->AddComponent<engine::PointCache>(engine::DeformKind::Squash, 0.7f);
    return obj;
}

}  // namespace

void RegisterSquashItemTemplates(engine::Runtime& rt) {
    rt.templates.Register("Items/Bread", BuildBread);
    rt.templates.Register("Items/Cup", BuildCup);
    rt.templates.Register("Items/Sushi", BuildSushi);
}

}  // namespace stompwalk
