#pragma once
// A whole game booted headless, driven only through the input layer a player uses.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base_panel.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/anim/point_cache.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/boot.h"
#include "gameplay/items/balloon_controller.h"
#include "gameplay/items/item_controller.h"
#include "gameplay/items/piggybank_controller.h"
#include "gameplay/items/roach_controller.h"
#include "gameplay/items/splinter_item_controller.h"
#include "gameplay/player_controller.h"
#include "tests/support/headless.h"

namespace stompwalk::test {

// Stands in for a panel whose real template has not been built: counts its openings.
class RecordingPanel : public BasePanel {
  public:
    int enters = 0;
    void OnEnter() override {
        ++enters;
        gameObject->SetActive(true);
    }
    void OnExit() override { gameObject->SetActive(false); }
};

// Whether a shoe has done to the item what it is there for: pressed it past its release depth, or broken it.
inline bool Crushed(ItemController* item) {
    if (auto* splinter = dynamic_cast<SplinterItemController*>(item)) return !splinter->isFrist;
    if (dynamic_cast<PiggybankController*>(item)) return !item->isFirst;
    if (auto* roach = dynamic_cast<RoachController*>(item))
        return roach->goBody && roach->goBody->transform->localScale().y < 0.01f;
    if (auto* balloon = dynamic_cast<BalloonController*>(item)) return !balloon->isPlay;
    auto* deformer = item->gameObject->GetComponentInChildren<engine::PointCache>(true);
    return item->isEnd || (deformer && deformer->time >= 0.7f);
}

// The object at `path` below the panel of `type`, or null while that panel has not been made.
inline engine::GameObject* PanelChild(UIPanelType type, const std::string& path) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    engine::Transform* t = panel ? panel->transform->Find(path) : nullptr;
    return t ? t->gameObject : nullptr;
}

inline bool PanelOpen(UIPanelType type) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    return panel && panel->gameObject->activeSelf();
}

class Scenario {
  public:
    // The player's first record, as a save file would hold it, before the boot.
    using PlayerEdit = std::function<void(nlohmann::json& player)>;

    // Boots into level `level`: the player's save file says where they are (and whatever `edit` changes).
    // `assets` replaces the repository's assets folder (a test's own small scenes).
    explicit Scenario(int level = 1, std::uint64_t seed = 1, const PlayerEdit& edit = nullptr,
                      std::filesystem::path assets = {})
        : headless_(seed, std::move(assets)) {
        engine::Runtime& rt = headless_.rt();
        if (level != 1 || edit) SavePlayer(level, edit);
        RegisterGame(rt);
        // The result screens are watched here, so they are always the recording kind; the menus are the
        // game's own once they exist.
        for (const char* path : {"UIPanel/WinPanel", "UIPanel/LossPanel", "UIPanel/LotteryPanel",
                                 "UIPanel/ProgressPanel", "UIPanel/MainPanel", "UIPanel/TopBarPanel"}) {
            const bool watched = std::string(path).find("Main") == std::string::npos &&
                                 std::string(path).find("Progress") == std::string::npos &&
                                 std::string(path).find("TopBar") == std::string::npos;
            if (!watched && rt.templates.Has(path)) continue;
            rt.templates.Register(path, [path](const nlohmann::json&) {
                auto obj = engine::GameObject::Create(path);
                obj->AddComponent<RecordingPanel>();
                return obj;
            });
        }
        booted_ = rt.Boot();
    }

    engine::Runtime& rt() { return headless_.rt(); }
    engine::Input& input() { return headless_.input(); }
    bool booted() const { return booted_; }

    void Step(int n = 1, float dt = kFrame) { headless_.Step(n, dt); }
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames) {
        return headless_.StepUntil(done, maxFrames, kFrame);
    }

    PlayerController* walker() {
        engine::GameObject* obj = engine::GameObject::Find(PlayerController::kName);
        return obj ? obj->GetComponent<PlayerController>() : nullptr;
    }
    engine::Vector3 walkerPosition() { return walker()->transform->position(); }

    // The first loading panel loads the current level and starts it; the walker then takes input.
    bool WaitForLevelStart() {
        return StepUntil([&] { return walker() && walker()->CanInput && engine::GameObject::Find("T_end"); },
                         600);
    }

    // A finger goes down and moves right (or left) by `dx` reference units every frame, never lifting.
    void PressAt(float x) {
        fingerX_ = x;
        input().InjectTouchDown({fingerX_, 600.0f});
        Step();
    }
    void Drag(float dx, int frames) {
        for (int i = 0; i < frames; ++i) {
            fingerX_ += dx;
            input().InjectTouchMove({fingerX_, 600.0f});
            Step();
        }
    }
    template <class Pred>
    bool DragUntil(float dx, Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Drag(dx, 1);
        }
        return done();
    }
    void Lift() {
        input().InjectTouchUp({fingerX_, 600.0f});
        Step();
    }

    int Entered(UIPanelType type) {
        BasePanel* panel = UIManager::Instance().FindPanel(type);
        auto* recorder = dynamic_cast<RecordingPanel*>(panel);
        return recorder ? recorder->enters : -1;
    }

    static constexpr float kFrame = 1.0f / 30.0f;

  private:
    void SavePlayer(int id, const PlayerEdit& edit) {
        auto text = engine::Files::ReadFile(engine::test::Headless::AssetsRoot() / "Data/PlayerData.json");
        nlohmann::json player = nlohmann::json::parse(text.value_or("{}"));
        player["CurLevelID"] = id;
        if (edit) edit(player);
        nlohmann::json save = {{GameManager::kPlayerKey, player}};
        engine::Files::WriteAtomic(headless_.dataDir() / GameManager::kPlayerFile, save.dump(2) + "\n");
    }

    engine::test::Headless headless_;
    bool booted_ = false;
    float fingerX_ = 100.0f;
};

}  // namespace stompwalk::test
