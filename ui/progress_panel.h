#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "core/event_info.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace stompwalk {

// The title of a level in the language shown: "第 7 关" ("Level 7"), or "奖金关卡" ("Bonus level") for a
// bonus level (every fifth).
std::string LevelTitle(int levelId);

// "Level N" for any level, the bonus ones too (the main menu's heading).
std::string LevelNumber(int levelId);

// The level HUD while the player walks: the level's title and the fraction of the track walked; around
// them, what the hits earn: a small count of the level's diamonds that counts up and bumps with each, a
// "+10" that rises and fades where a diamond broke, and a brief white flash of the picture on each hit.
class ProgressPanel : public BasePanel {
  public:
    engine::Handle<engine::Slider> sliderProgress;
    engine::Handle<engine::Text> txtLevelName;
    engine::Handle<engine::Text> txtDiamonds;
    engine::Handle<engine::Image> imgFlash;

    // The flash's opacity at a full hit, and the popups' rise (canvas units) and time.
    static constexpr float kFlash = 0.22f;
    static constexpr float kPopupRise = 120.0f;
    static constexpr float kPopupSeconds = 0.9f;
    static constexpr int kPopups = 6;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    void onUpdateGameState(const EventInfo& e);
    void onPlayerMove(const EventInfo& e);
    void onUpdateLanguage(const EventInfo& e);
    void LateUpdate() override;

  private:
    void getAllComponent();
    void addListener();
    void removeListener();
    void init();
    void Reset();
    void ShowPopup(const engine::Vector3& at, int amount);

    // The level's diamonds as the counter last showed them.
    int shownDiamonds_ = 0;
    int nextPopup_ = 0;
};

std::unique_ptr<engine::GameObject> BuildProgressPanel(const nlohmann::json& fields);

}  // namespace stompwalk
