#include "game/boot.h"

#include <nlohmann/json.hpp>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/items/item_templates.h"
#include "services/tavrin_manager.h"
#include "ui/ui_templates.h"
#include "wardrobe/wardrobe_templates.h"

namespace stompwalk {
namespace {

// A scene may store its own frame rate and skin list on the manager; otherwise a new manager's hold.
std::unique_ptr<engine::GameObject> BuildGameManager(const nlohmann::json& fields) {
    auto obj = engine::GameObject::Create(GameManager::kTypeName);
    auto* manager = obj->AddComponent<GameManager>();
    if (auto it = fields.find("targetFrameRate"); it != fields.end() && it->is_number_integer())
        manager->targetFrameRate = it->get<int>();
    if (auto it = fields.find("AllSkin"); it != fields.end() && it->is_array()) {
        manager->AllSkin.clear();
        for (const auto& id : *it)
            if (id.is_number_integer()) manager->AllSkin.push_back(id.get<int>());
    }
    return obj;
}

std::unique_ptr<engine::GameObject> BuildLevelManager(const nlohmann::json&) {
    auto obj = engine::GameObject::Create(LevelManager::kTypeName);
    obj->AddComponent<LevelManager>();
    return obj;
}

// The key pickup on the track: a golden key over a trigger the walker's shoes touch.
std::unique_ptr<engine::GameObject> BuildKey(const nlohmann::json&) {
    auto key = engine::GameObject::Create("Key");
    auto* trigger = key->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // Tall enough that a shoe passing at the top of its swing still touches it.
    trigger->size = engine::Vector3(2.0f, 7.0f, 1.5f);
    trigger->center = engine::Vector3(0.0f, 3.5f, 0.0f);
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    engine::Mesh mesh{
        .name = "Key",
        .parts = {
            {.shape = engine::MeshShape::Torus,
             .size = {0.8f, 0.15f, 0.8f},
             .offset = {0.0f, 1.6f, 0.0f},
             .rotation = {90.0f, 0.0f, 0.0f}},
            {.shape = engine::MeshShape::Box, .size = {0.18f, 0.9f, 0.18f}, .offset = {0.0f, 0.9f, 0.0f}}}};
    key->AddComponent<engine::MeshRenderer>(
        assets.Add(std::move(mesh)),
        assets.Add(engine::Material{.name = "Key", .color = {1.0f, 0.8f, 0.2f, 1.0f}}));
    return key;
}

}  // namespace

void RegisterGame(engine::Runtime& rt) {
    rt.templates.Register("Managers/GameManager", BuildGameManager);
    rt.templates.Register("Managers/LevelManager", BuildLevelManager);
    rt.templates.Register("Prefabs/Key", BuildKey);
    RegisterUiTemplates(rt);
    RegisterWardrobeTemplates(rt);
    RegisterServices(rt);
    RegisterItemTemplates(rt);
    RegisterGameplayTemplates(rt);
}

bool ReportStopped(engine::Runtime& rt) {
    if (!GameStopped(rt)) return false;
    engine::Log::Error("stopped: " + ContentFault::Of(rt).message());
    return true;
}

int RunHeadless(engine::Runtime& rt, long frames) {
    if (!rt.Boot()) return 1;
    if (ReportStopped(rt)) return 1;
    for (long i = 0; i < frames; ++i) {
        const int fps = rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60;
        rt.Frame(1.0f / static_cast<float>(fps));
        if (ReportStopped(rt)) return 1;
    }
    return 0;
}

}  // namespace stompwalk
