/*
 * Turns the key pickup, hands it over once and builds its template. BuildKey puts the trigger and
 * the controller on the root and the drawn mesh on the child "Look", so the turn in Update moves
 * the picture and leaves the trigger box still. The first shoe to enter raises UpdateKayItem with
 * 1 and destroys the object. Update finds the child by its name, so that name must stay the same
 * in both places.
 */
#include "gameplay/keyless_controller.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "core/game_event_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/items/item_controller.h"

namespace stompwalk {

void KeylessController::Update() {
    engine::Transform* look = transform->Find("Look");
    if (!look) return;
    turned_ += kTurnSpeed * runtime().time.deltaTime;
    const BasePanel* menu = UIManager::Instance().FindPanel(UIPanelType::Main);
    const bool menuOpen = menu && menu->gameObject->activeInHierarchy();
    // With the menu open the angle snaps down to a multiple of 12: 31 degrees turned shows as 24,
    // and at 60 degrees a second a new step comes every 0.2 s. turned_ keeps the exact angle, so
    // closing the menu loses none of it.
    const float shown = menuOpen ? std::floor(turned_ / kMenuStep) * kMenuStep : turned_;
    if (shown == shown_) return;
    // Rotate adds to the present angle, so only the change since shown_ is passed.
    look->Rotate({0.0f, shown - shown_, 0.0f});
    shown_ = shown;
}

void KeylessController::OnTriggerEnter(engine::Collider* other) {
    // Both shoes may arrive in one step: only the first takes the key.
    if (!ItemController::IsShoe(other) || !isFirst) return;
    isFirst = false;
    GameEventManager::Instance().Invoke(EventID::UpdateKayItem, 1);
    engine::Destroy(gameObject);
}

std::unique_ptr<engine::GameObject> BuildKey(const nlohmann::json&) {
    auto key = engine::GameObject::Create("Key");
    auto* trigger = key->AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    // As wide as both feet's paths, and tall enough that a shoe passing at the top of its swing still
    // touches it.
    trigger->SetSize(engine::Vector3(2.6f, 7.0f, 1.5f));
    // Half the height of 7, so the box runs from the key's foot at 0 up to 7.
    trigger->SetCenter(engine::Vector3(0.0f, 3.5f, 0.0f));
    key->AddComponent<KeylessController>();

    // The key stands on its bit with its bow up, turning on the child "Look".
    engine::GameObject* look = key->CreateChild("Look");
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    const engine::Vector4 brass{0.85f, 0.62f, 0.15f, 1.0f};
    engine::Mesh mesh{
        .name = "Key",
        .parts = {
            {.shape = engine::MeshShape::Torus,
             .size = {1.5f, 0.35f, 1.5f},
             .offset = {0.0f, 3.1f, 0.0f},
             .rotation = {90.0f, 0.0f, 0.0f}},
            {.shape = engine::MeshShape::Box, .size = {0.32f, 2.4f, 0.32f}, .offset = {0.0f, 1.3f, 0.0f}},
            {.shape = engine::MeshShape::Box,
             .size = {0.7f, 0.28f, 0.3f},
             .offset = {0.45f, 0.35f, 0.0f},
             .tint = brass},
            {.shape = engine::MeshShape::Box,
             .size = {0.5f, 0.28f, 0.3f},
             .offset = {0.35f, 0.9f, 0.0f},
             .tint = brass}}};
    look->AddComponent<engine::MeshRenderer>(
        assets.Add(std::move(mesh)),
        assets.Add(engine::Material{.name = "Key", .color = {1.0f, 0.8f, 0.2f, 1.0f}}));
    return key;
}

void RegisterKeyTemplate(engine::Runtime& rt) {
    rt.templates.Register("Prefabs/Key", BuildKey);
}

}  // namespace stompwalk
