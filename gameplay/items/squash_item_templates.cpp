// The squash items: a loaf of bread, a paper cup and a piece of sushi.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_builder.h"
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

// A loaf's cross-section carried along its length, narrowing towards the rounded ends; `section` stands on
// y = 0, so the ends stay on the ground.
std::shared_ptr<const engine::ShapeMesh> Loaf(const std::vector<engine::Vector2>& section, float length) {
    std::vector<Vector3> path;
    std::vector<float> scale;
    constexpr int kSteps = 10;
    for (int i = 0; i <= kSteps; ++i) {
        const float u = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
        path.push_back({0.0f, 0.0f, u * length * 0.5f});
        scale.push_back(0.72f + 0.28f * std::sqrt(std::max(0.0f, 1.0f - u * u * u * u)));
    }
    return engine::mesh::Share(engine::mesh::Sweep(section, path, scale));
}

// A tin loaf: pale golden sides under a domed brown top crust with three pale score marks across it. The
// crumb and the crust flatten together, each from its own base on the ground, the crust's top (2.0) under
// the sole from its first press.
std::unique_ptr<GameObject> BuildBread(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Bread");
    auto* item = obj->AddComponent<BreadController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 2.8f, 4.2f);
    constexpr float kLength = 3.6f, kSide = 1.2f, kTop = 2.0f;

    GameObject* crumb = obj->CreateChild("Bread");
    std::vector<engine::Vector2> sides = engine::mesh::RoundedRect(1.05f, kSide * 0.5f, 0.35f);
    for (auto& v : sides)
        v.y += kSide * 0.5f;
    AddLook(*crumb, "Bread crumb", {{.shape = MeshShape::Surface, .surface = Loaf(sides, kLength)}},
            Rgb(226, 172, 96));
    AddSoleDeformer(*crumb, engine::DeformKind::Squash, 0.75f, kSide, true);

    GameObject* crust = obj->CreateChild("Bread_top");
    // The dome overhangs the sides a little, as a loaf risen over its tin.
    std::vector<engine::Vector2> dome;
    for (int i = 0; i <= 16; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / 16.0f;
        dome.push_back({1.16f * std::cos(a), (kTop - 1.05f) * std::pow(std::sin(a), 0.8f)});
    }
    std::vector<engine::MeshPart> top = {
        {.shape = MeshShape::Surface, .offset = {0, 1.05f, 0}, .surface = Loaf(dome, kLength + 0.1f)}};
    for (float z : {-0.95f, 0.0f, 0.95f})
        top.push_back({.shape = MeshShape::Sphere,
                       .size = {1.1f, 0.1f, 0.24f},
                       .offset = {0, kTop - 0.04f, z},
                       .rotation = {0.0f, 30.0f, 0.0f},
                       .tint = Rgb(246, 214, 150),
                       .ownColor = true});
    AddLook(*crust, "Bread crust", std::move(top), Rgb(168, 88, 32));
    AddSoleDeformer(*crust, engine::DeformKind::Squash, 0.75f, kTop, true);
    return obj;
}

// A tall takeaway cup: the depth is measured from the fixed height 3, so it stands about 5 tall.
std::unique_ptr<GameObject> BuildCup(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Cup");
    auto* item = obj->AddComponent<CapController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, 3.0f, 3.0f);

    // A paper cup widening to its rolled rim, a printed sleeve round its middle and coffee inside. The
    // wall is one lathed surface, open at the top: from above, its inside shows.
    const auto wall = [](float y) { return 0.95f + 0.38f * y / 4.7f; };
    AddLook(*obj, "Cup",
            {{.shape = MeshShape::Surface,
              .surface = engine::mesh::Share(engine::mesh::Lathe(
                  {{0.0f, 0.0f}, {wall(0.0f) - 0.05f, 0.0f}, {wall(0.08f), 0.08f}, {wall(4.7f), 4.7f}}, 24))},
             {.shape = MeshShape::Surface,
              .tint = Rgb(220, 50, 60),
              .surface = engine::mesh::Share(
                  engine::mesh::Lathe({{wall(1.5f) + 0.05f, 1.5f}, {wall(3.2f) + 0.05f, 3.2f}}, 24))},
             {.shape = MeshShape::Torus,
              .size = {2.0f * wall(4.7f) + 0.18f, 0.18f, 2.0f * wall(4.7f) + 0.18f},
              .offset = {0, 4.7f, 0},
              .tint = Rgb(240, 240, 240)},
             {.shape = MeshShape::Cylinder,
              .size = {2.0f * wall(4.3f), 0.05f, 2.0f * wall(4.3f)},
              .offset = {0, 4.3f, 0},
              .tint = Rgb(90, 50, 25)}},
            Rgb(252, 250, 244));
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.8f, 4.8f, false);
    return obj;
}

// A slice lying along z, draped: its cross-section (a flat rounded rectangle `hx` by `hy`) at each station
// sits at the height `top(u)` (u from -1 to 1 along its length) and narrows toward the ends.
template <class TopFn>
std::shared_ptr<const engine::ShapeMesh> Drape(float hx, float hy, float length, TopFn top) {
    const std::vector<engine::Vector2> section = engine::mesh::RoundedRect(hx, hy, hy * 0.95f, 3);
    std::vector<std::vector<Vector3>> rings;
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
        const float u = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
        const float narrow = 0.8f + 0.2f * std::sqrt(std::max(0.0f, 1.0f - u * u));
        std::vector<Vector3> ring;
        for (const auto& p : section)
            ring.push_back({p.x * narrow, top(u) + p.y, u * length * 0.5f});
        rings.push_back(std::move(ring));
    }
    return engine::mesh::Share(engine::mesh::Loft(rings, true));
}

// Nigiri: a rounded mound of rice under a slice of salmon draped over its ends, with pale bands of fat
// across it and a strip of seaweed round the middle. Depth from the fixed height 3, so it stands about 4
// tall.
std::unique_ptr<GameObject> BuildSushi(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Sushi");
    auto* item = obj->AddComponent<SushiController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, 3.4f, 5.0f);

    constexpr float kRiceTop = 3.1f, kSliceLength = 5.0f;
    // The slice sags over the rice's rounded ends.
    const auto top = [](float u) { return kRiceTop + 0.15f - 0.75f * u * u * u * u; };
    std::vector<engine::MeshPart> parts = {{.shape = MeshShape::Capsule,
                                            .size = {3.0f, 4.4f, kRiceTop},
                                            .offset = {0, kRiceTop * 0.5f, 0},
                                            .rotation = {90.0f, 0.0f, 0.0f}},
                                           {.shape = MeshShape::Surface,
                                            .tint = Rgb(250, 118, 70),
                                            .ownColor = true,
                                            .surface = Drape(1.75f, 0.28f, kSliceLength, top)}};
    // The pale fat lines across the salmon, on its surface and tipped with its sag.
    for (float u : {-0.6f, -0.2f, 0.2f, 0.6f}) {
        const float slope = -3.0f * u * u * u / (kSliceLength * 0.5f);
        parts.push_back({.shape = MeshShape::Box,
                         .size = {3.1f, 0.06f, 0.2f},
                         .offset = {0.0f, top(u) + 0.28f, u * kSliceLength * 0.5f},
                         .rotation = {-std::atan(slope) * 57.2958f, 18.0f, 0.0f},
                         .tint = Rgb(255, 206, 176),
                         .ownColor = true});
    }
    // The seaweed: a thin band round rice and slice together.
    std::vector<engine::Vector2> band = engine::mesh::RoundedRect(1.58f, (kRiceTop + 0.6f) * 0.5f, 1.0f, 4);
    for (auto& v : band)
        v.y += (kRiceTop + 0.6f) * 0.5f - 0.02f;
    parts.push_back({.shape = MeshShape::Surface,
                     .offset = {0.0f, 0.0f, -0.45f},
                     .tint = Rgb(28, 46, 34),
                     .ownColor = true,
                     .surface = engine::mesh::Share(engine::mesh::Sweep(band, {{0, 0, 0}, {0, 0, 0.9f}}))});
    AddLook(*obj, "Sushi", std::move(parts), Rgb(250, 250, 245));
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.7f, 4.0f, false);
    return obj;
}

}  // namespace

void RegisterSquashItemTemplates(engine::Runtime& rt) {
    rt.templates.Register("Items/Bread", BuildBread);
    rt.templates.Register("Items/Cup", BuildCup);
    rt.templates.Register("Items/Sushi", BuildSushi);
}

}  // namespace stompwalk
