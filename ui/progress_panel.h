#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "core/event_info.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace stompwalk {

// The title of a level in the language shown: "第 7 关" ("Level 7"), or "奖金关卡" ("Bonus level") for a
// bonus level (every fifth).
std::string LevelTitle(int levelId);

// The level HUD while the player walks: the level's title and the fraction of the track walked.
class ProgressPanel : public BasePanel {
  public:
    engine::Handle<engine::Slider> sliderProgress;
    engine::Handle<engine::Text> txtLevelName;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    void onUpdateGameState(const EventInfo& e);
    void onPlayerMove(const EventInfo& e);
    void onUpdateLanguage(const EventInfo& e);

  private:
    void getAllComponent();
    void addListener();
    void removeListener();
    void init();
    void Reset();
};

std::unique_ptr<engine::GameObject> BuildProgressPanel(const nlohmann::json& fields);

}  // namespace stompwalk
