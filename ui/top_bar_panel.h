#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "core/event_info.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/routine/routines.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace stompwalk {

// The bar that stays open for the whole run: the diamond balance, which changes only here, and the music,
// sound effects, vibration, screen shake and language toggles behind the settings button.
class TopBarPanel : public BasePanel {
  public:
    static constexpr float kCountSeconds = 1.5f;
    static constexpr float kAutoCloseSeconds = 5.0f;
    // The plate behind the toggles, shown with them.
    static constexpr const char* kTogglePlate = "togPlate";

    engine::Handle<engine::Button> btnSetting;
    engine::Handle<engine::Text> txtValue;
    engine::Handle<engine::Toggle> togSound;
    // Shown while sound is off.
    engine::Handle<engine::Image> togSoundBg;
    engine::Handle<engine::Toggle> togVibrate;
    engine::Handle<engine::Toggle> togMusic;
    engine::Handle<engine::Toggle> togShake;
    // On while the game shows English.
    engine::Handle<engine::Toggle> togLanguage;
    bool togIsShow = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    virtual void init();
    virtual void addListener();
    virtual void removeListener();

    void loadUIItems();
    void onUpdateScore(const EventInfo& e);
    void onUpdateLanguage(const EventInfo& e);
    void btnSetting_OnClick();
    void autoClose();

  private:
    void ShowToggles(bool on);
    void RestartAutoClose();
    // Another open panel was put in front of the bar after the toggles were shown.
    bool Covered() const;
    bool InsideToggles(engine::Vector2 point) const;

    engine::InvokeId autoCloseCall_ = 0;
};

std::unique_ptr<engine::GameObject> BuildTopBarPanel(const nlohmann::json& fields);

}  // namespace stompwalk
