#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace stompwalk {

// A progress value as the free-skin bar writes it: general form, at most 7 significant digits, no trailing
// zeros (40 shows as 40, 12.5 as 12.5).
std::string ProgressText(float value);

// The win screen: pays the level's diamonds, offers to triple them for a video, fills the free-skin bar and
// leads to the next level or to the new-skin popup.
class WinPanel : public BasePanel {
  public:
    static constexpr float kProgressPerWin = 20.0f;
    static constexpr float kFillSeconds = 2.0f;

    engine::Handle<engine::Button> btnNext;
    engine::Handle<engine::Text> txtTips2;
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::GameObject> unlockProgress;
    engine::Handle<engine::Image> imgMask;
    engine::Handle<engine::Text> txtValue;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    void ShowButton();
    void btnNext_OnClick();
    void btnClaim_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void init();
    void ShowProgressText();
    // The progress the bar shows while it fills, in whole percent.
    void ShowBarText();
    // Leaves the screen once per opening: a second video or click answered late finds it already left.
    // Quitting leaves it too, as "No, thanks" would, but loads nothing.
    void Leave(bool quitting = false);

    // Counts openings, so that an ad's answer is taken only by the opening that asked for it.
    int visit_ = 0;
    bool left_ = true;
};

std::unique_ptr<engine::GameObject> BuildWinPanel(const nlohmann::json& fields);

}  // namespace stompwalk
