// A booted game standing at the start of one level scene, with the walker held at full speed: the fixture
// of the benchmarks that time whole frames.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "core/event_info.h"
#include "core/game_event_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/boot.h"
#include "gameplay/player_controller.h"

namespace stompwalk::bench {

class WalkingLevel {
  public:
    // Boots from `assetsRoot` with a fresh data folder named `dataName` and loads the scene `scene`.
    WalkingLevel(const std::filesystem::path& assetsRoot, const std::string& dataName,
                 const std::string& scene) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / dataName;
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        rt_ = std::make_unique<engine::Runtime>(
            engine::Runtime::Options{.assetsRoot = assetsRoot, .dataDir = data});
        rt_->log.muted = true;
        RegisterGame(*rt_);
        rt_->Boot();
        for (int i = 0; i < 300 && !Walker(); ++i)
            rt_->Frame(1.0f / 30.0f);
        rt_->scenes.LoadScene(scene);
        GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start);
        GameEventManager::Instance().Invoke(EventID::PlayerInit);
        walker_ = Walker();
        end_ = engine::GameObject::Find("T_end")->transform->position().z;
    }

    // Keeps the walker at full speed, and starts it over before the auto-walk marker.
    void Drive() {
        walker_->canMove = true;
        walker_->CanInput = true;
        walker_->curMoveRate = 2100.0f;
        if (walker_->transform->position().z > end_ - 80.0f)
            GameEventManager::Instance().Invoke(EventID::PlayerInit);
    }

    engine::Runtime& rt() { return *rt_; }
    PlayerController* walker() { return walker_; }

  private:
    PlayerController* Walker() {
        engine::GameObject* obj = engine::GameObject::Find(PlayerController::kName);
        auto* w = obj ? obj->GetComponent<PlayerController>() : nullptr;
        return w && w->CanInput ? w : nullptr;
    }

    std::unique_ptr<engine::Runtime> rt_;
    PlayerController* walker_ = nullptr;
    float end_ = 0.0f;
};

}  // namespace stompwalk::bench
