#include "gameplay/items/item_parts.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "gameplay/items/item_controller.h"

namespace stompwalk {
namespace item_parts {

engine::MeshRenderer* AddLook(engine::GameObject& obj, const std::string& name,
                              std::vector<engine::MeshPart> parts, engine::Vector4 color) {
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    auto mesh = assets.Add(engine::Mesh{.name = name, .parts = std::move(parts)});
    auto material = assets.Add(engine::Material{.name = name, .color = color});
    return obj.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

engine::MeshRenderer* AddPatternedLook(engine::GameObject& obj, const std::string& name,
                                       std::vector<engine::MeshPart> parts, engine::Vector4 color,
                                       engine::Vector4 second, const std::string& pattern) {
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    auto mesh = assets.Add(engine::Mesh{.name = name, .parts = std::move(parts)});
    auto material =
        assets.Add(engine::Material{.name = name, .color = color, .secondColor = second, .texture = pattern});
    return obj.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

engine::BoxCollider* AddTrigger(engine::GameObject& obj, float top, float width, float depth) {
    auto* trigger = obj.AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize(engine::Vector3(width, top, depth));
    trigger->SetCenter(engine::Vector3(0.0f, top * 0.5f, 0.0f));
    return trigger;
}

engine::Track ScaleTrack(const std::string& path, engine::Vector3 from, engine::Vector3 to, float t0,
                         float t1) {
    return {.path = path,
            .property = engine::TrackProperty::LocalScale,
            .keys = {{.time = t0, .value = from}, {.time = t1, .value = to}}};
}

engine::AnimatorState State(int value, engine::AnimationClip clip, std::string drivenBy) {
    return {.value = value, .clip = std::move(clip), .drivenBy = std::move(drivenBy)};
}

std::shared_ptr<const engine::AnimatorController> Controller(std::string name,
                                                             std::vector<engine::AnimatorState> states) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = std::move(name);
    controller->states = std::move(states);
    return controller;
}

std::shared_ptr<const engine::AnimatorController> SpillController(const std::string& name,
                                                                  const std::string& onSpill) {
    const engine::Vector3 none(0.0f, 1.0f, 0.0f), half(0.6f, 1.0f, 0.6f), full(1.0f);
    engine::AnimationClip idle{
        .name = name + " idle", .length = 0.0f, .tracks = {ScaleTrack("", none, none, 0, 0)}};
    engine::AnimationClip spill{
        .name = name + " spill", .length = 1.0f, .tracks = {ScaleTrack("", none, half, 0, 1)}};
    if (!onSpill.empty()) spill.events.push_back({.time = 0.2f, .method = onSpill});
    engine::AnimationClip spread{
        .name = name + " spread", .length = 1.0f, .tracks = {ScaleTrack("", half, full, 0, 1)}};
    return Controller(name, {State(0, idle), State(1, spill), State(2, spread)});
}

void ApplyFields(ItemController& item, const nlohmann::json& fields, float defaultOffset) {
    item.Offset = defaultOffset;
    if (!fields.is_object()) return;
    item.Offset = fields.value("Offset", defaultOffset);
    item.IsEmoji = fields.value("IsEmoji", false);
}

}  // namespace item_parts

ItemEventRelay::ItemEventRelay(std::vector<std::string> methods) {
    for (const std::string& method : methods)
        RegisterMessage(method, [this, method] {
            if (auto* item = gameObject->GetComponentInParent<ItemController>()) item->ReceiveMessage(method);
        });
}

}  // namespace stompwalk
