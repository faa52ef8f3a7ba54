#include "game/boot.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/level_manager.h"
#include "engine/anim/camera.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "game/autoplay_bot.h"
#include "game/editor/level_editor.h"
#include "game/replay.h"
#include "game/save_notice.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/items/item_templates.h"
#include "gameplay/keyless_controller.h"
#include "services/sdk.h"
#include "services/tavrin_manager.h"
#include "ui/developer_panels.h"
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

}  // namespace

void RegisterGame(engine::Runtime& rt) {
    rt.Get<SaveNotice>();
    rt.templates.Register("Managers/GameManager", BuildGameManager);
    rt.templates.Register("Managers/LevelManager", BuildLevelManager);
    RegisterKeyTemplate(rt);
    RegisterUiTemplates(rt);
    RegisterWardrobeTemplates(rt);
    RegisterServices(rt);
    RegisterItemTemplates(rt);
    RegisterGameplayTemplates(rt);
    // Loose pieces pause while they are out of what the main camera shows in any window up to kWidestView
    // across. Not the camera's own aspect, which follows the window: a run must move its pieces alike in
    // every window and headless, or its replay would not match.
    rt.Get<engine::Physics>().view = [&rt]() -> std::optional<engine::Matrix4> {
        const engine::Camera* camera = engine::Camera::main(rt);
        if (!camera) return std::nullopt;
        return glm::perspective(glm::radians(camera->fieldOfView), kWidestView, camera->nearClipPlane,
                                camera->farClipPlane) *
               camera->worldToCameraMatrix();
    };
    rt.Get<LevelEditorEntry>().open = [&rt] {
        const int number = LevelFileOfID(rt, GameManager::Instance().Player.CurLevelID);
        std::string error;
        if (LevelEditor* editor = OpenLevelEditor(rt, number > 0 ? number : 1, &error))
            editor->quitOnExit = false;
        else
            engine::Log::Error(error);
    };
    // The language manager goes with each scene; the run's language is set again on the new one.
    rt.scenes.sceneLoaded = [](engine::Scene&) { ApplyLanguageChoice(); };
}

bool ReportStopped(engine::Runtime& rt) {
    if (!GameStopped(rt)) return false;
    engine::Log::Error("stopped: " + ContentFault::Of(rt).message());
    return true;
}

int SaveErrors(engine::Runtime& rt) {
    // The managers are found through the current runtime.
    GameManager* gm = &rt == engine::Runtime::TryCurrent() ? GameManager::TryInstance() : nullptr;
    return gm ? gm->saveErrors : 0;
}

int RunHeadless(engine::Runtime& rt, long frames) {
    if (!rt.Boot()) return 1;
    if (ReportStopped(rt)) return 1;
    for (long i = 0; i < frames; ++i) {
        const int fps = rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60;
        StepFrame(rt, 1.0f / static_cast<float>(fps));
        if (ReportStopped(rt)) break;
        if (rt.Get<engine::Application>().quitting()) break;
    }
    if (ReplayRecorder* recorder = rt.Find<ReplayRecorder>()) recorder->Finish(AutoplaySummary(rt, true));
    if (GameStopped(rt)) return 1;
    if (const int failed = SaveErrors(rt); failed > 0) {
        engine::Log::Error(std::to_string(failed) + " saves failed: progress was not saved");
        return 1;
    }
    return 0;
}

}  // namespace stompwalk
