/*
 * Builds the pieces that item templates share and fits deformers to where an item stands. The
 * functions attach renderers, triggers and deformers to an object, or return animation data for
 * the caller to attach. The two components do their work later: ItemEventRelay passes events up to
 * the ItemController above it, and SoleDeformer::Awake combines that controller's Offset with its
 * own world height to set the crush. Offset must therefore be in place, through ApplyFields,
 * before the object wakes.
 */
#include "gameplay/items/item_parts.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "gameplay/items/item_controller.h"

namespace stompwalk {
namespace item_parts {

engine::PointCache* AddSoleDeformer(engine::GameObject& obj, engine::DeformKind kind, float amount,
                                    float height, bool pressedAtOffset) {
    auto* deformer = obj.AddComponent<engine::PointCache>(kind, amount);
    auto* fit = obj.AddComponent<SoleDeformer>();
    fit->height = height;
    fit->pressedAtOffset = pressedAtOffset;
    // Matters only when pressedAtOffset is false; a caller with another floor overwrites it
    // afterwards.
    fit->pressedY = ItemController::kPressHeight;
    return deformer;
}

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

// y stays 1 in each pose, so the puddle widens without thickening. The spread clip starts at the
// 0.6 where the spill clip ends, so going from state 1 to 2 shows no jump: a disc 3 wide goes from
// 0 to 1.8, then to 3.
std::shared_ptr<const engine::AnimatorController> SpillController(const std::string& name,
                                                                  const std::string& onSpill) {
    const engine::Vector3 none(0.0f, 1.0f, 0.0f), half(0.6f, 1.0f, 0.6f), full(1.0f);
    engine::AnimationClip idle{
        .name = name + " idle", .length = 0.0f, .tracks = {ScaleTrack("", none, none, 0, 0)}};
    engine::AnimationClip spill{
        .name = name + " spill", .length = 1.0f, .tracks = {ScaleTrack("", none, half, 0, 1)}};
    // Has to come before State(1, spill), which takes a copy of the clip.
    if (!onSpill.empty()) spill.events.push_back({.time = 0.2f, .method = onSpill});
    engine::AnimationClip spread{
        .name = name + " spread", .length = 1.0f, .tracks = {ScaleTrack("", half, full, 0, 1)}};
    return Controller(name, {State(0, idle), State(1, spill), State(2, spread)});
}

void ApplyFields(ItemController& item, const nlohmann::json& fields, float defaultOffset) {
    item.Offset = defaultOffset;
    // json::value throws on anything but an object, so a placement without fields stops here with
    // the default Offset.
    if (!fields.is_object()) return;
    item.Offset = fields.value("Offset", defaultOffset);
    item.IsEmoji = fields.value("IsEmoji", false);
}

}  // namespace item_parts

ItemEventRelay::ItemEventRelay(std::vector<std::string> methods) {
    // Each handler keeps its own copy of the method name, since the vector is gone after
    // construction. The item is looked up when the event arrives; with none above, the event is
    // dropped.
    for (const std::string& method : methods)
        RegisterMessage(method, [this, method] {
            if (auto* item = gameObject->GetComponentInParent<ItemController>()) item->ReceiveMessage(method);
        });
}

void SoleDeformer::Awake() {
    auto* deformer = gameObject->GetComponent<engine::PointCache>();
    auto* item = gameObject->GetComponentInParent<ItemController>();
    // Past this point kFlat / height is below 1, so the bounds given to std::clamp are in order.
    if (!deformer || !item || height <= kFlat) return;
    // For example, a body 5.4 tall with its base at 1 and pressedY 3 has pressed = 2 and touch =
    // 4, so it is drawn at 4 / 5.4 = 0.74 of its size.
    const float base = transform->position().y;
    const float pressed = (pressedAtOffset ? item->Offset : pressedY) - base;
    const float touch = std::min(pressed + travel, touchY - base);
    // At the first touch (p = 0) and at p = 1 the top is at or under the sole; from there to the ground it
    // comes down with it. An item too tall for where it stands is drawn smaller.
    deformer->restScale = std::clamp(touch / height, kFlat / height, 1.0f);
    const float drawn = height * deformer->restScale;
    const float flat = 1.0f - kFlat / drawn;
    // The template's amount is raised if it would leave the top above the sole at p = 1, and
    // capped so that kFlat remains. A body drawn 4 tall with pressed = 2 needs 1 - 2 / 4 = 0.5,
    // which replaces an amount of 0.4.
    deformer->amount = std::min(flat, std::max(deformer->amount, 1.0f - std::max(pressed, kFlat) / drawn));
    // A second stage covers the way from the pressed height down to kFlat. With pressed = 2 and
    // travel = 2, deepTime is 1 + 1.8 / 2 = 1.9, the progress at which the sole is 0.2 above the
    // base.
    if (pressed > kFlat) {
        deformer->deepTime = 1.0f + (pressed - kFlat) / travel;
        deformer->deepAmount = flat;
    }
}

}  // namespace stompwalk
