#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "core/event_info.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

namespace stompwalk {

// Sound, vibration and language switches, and a close button that saves. The toggles change the settings
// record at once; sound and vibration are written when the panel closes (or at the next save of the game),
// the language at once, as from the top bar.
class SettingPanel : public BasePanel {
  public:
    engine::Handle<engine::Toggle> toggleSound;
    engine::Handle<engine::Toggle> toggleVibrate;
    // On while the game shows English.
    engine::Handle<engine::Toggle> toggleLanguage;
    engine::Handle<engine::Button> btnClose;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    void onUpdateLanguage(const EventInfo& e);

  private:
    // The toggles show the record without storing anything, so that a change made from the top bar while
    // the panel was closed is not undone by a stale toggle.
    void ShowRecord();
};

std::unique_ptr<engine::GameObject> BuildSettingPanel(const nlohmann::json& fields);

}  // namespace stompwalk
