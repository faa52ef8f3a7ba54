// Level 20 with the walker striding through it: one physics step, and one whole frame of game logic and
// physics (goal: under 0.5 ms a frame in a release build).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/event_info.h"
#include "core/game_event_manager.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/boot.h"
#include "gameplay/player_controller.h"

using namespace stompwalk;

namespace {

// A booted game standing at the start of level 20, drags held to the right.
class Level20 {
  public:
    Level20() {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / "stompwalk-gameplay-bench";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        rt_ = std::make_unique<engine::Runtime>(
            engine::Runtime::Options{.assetsRoot = engine::Files::FindAssetsRoot("", ""), .dataDir = data});
        rt_->log.muted = true;
        RegisterGame(*rt_);
        rt_->Boot();
        for (int i = 0; i < 300 && !Walker(); ++i)
            rt_->Frame(1.0f / 30.0f);
        rt_->scenes.LoadScene("Level20");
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

void BM_Level20PhysicsStep(benchmark::State& state) {
    Level20 level;
    auto& physics = level.rt().Get<engine::Physics>();
    level.rt().time.deltaTime = level.rt().time.fixedDeltaTime;
    for (auto _ : state) {
        level.Drive();
        level.walker()->FixedUpdate();
        physics.Simulate(level.rt().time.fixedDeltaTime);
    }
    state.counters["colliders"] = physics.colliderCount();
}

void BM_Level20Frame(benchmark::State& state) {
    Level20 level;
    for (auto _ : state) {
        level.Drive();
        level.rt().Frame(1.0f / 30.0f);
    }
    state.counters["z"] = level.walker()->transform->position().z;
}

}  // namespace

BENCHMARK(BM_Level20PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level20Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
