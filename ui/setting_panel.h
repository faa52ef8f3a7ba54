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

// Music, sound effects, vibration, screen shake and language switches, and a close button that saves. The
// toggles change the settings record at once; all but the language are written when the panel closes (or at
// the next save of the game), the language at once, as from the top bar.
class SettingPanel : public BasePanel {
  public:
    // The sound effects' switch.
    engine::Handle<engine::Toggle> toggleSound;
    engine::Handle<engine::Toggle> toggleMusic;
    engine::Handle<engine::Toggle> toggleVibrate;
    engine::Handle<engine::Toggle> toggleShake;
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
