#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace stompwalk {

// A tuning field's text as a number: decimal, "." or "," before the fraction, blanks around it; nothing
// for a text that is not a finite float ("", "-", "NaN", "inf", "1e39").
std::optional<float> ParseTuning(std::string_view text);

// The developer panel's way into the level editor, which lives above this layer: the composition root
// sets `open`.
struct LevelEditorEntry {
    std::function<void()> open;
};

// Two fields that send the walker's swipe sensitivity and top speed over the bus while a tester types.
class GMPanel : public engine::Component {
  public:
    engine::Handle<engine::InputField> MoveSpeed;
    engine::Handle<engine::InputField> MaxSpeed;

    void Awake() override;
    void Start() override;
};

// One button that switches the language table between Chinese and English, saving nothing.
class Text1Panel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnTest;

    void Awake() override;
    void Start() override;
};

// The log console: every message logged while it is enabled, the newest last, at most kMaxBytes of them
// (the oldest whole lines go first). While `Log` is set it shows the lines that fit its label, `m_scroll.y`
// lines up from the newest.
class ErrorDisplay : public engine::Component {
  public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr int kVisibleLines = 22;

    std::string m_logs;
    bool Log = false;
    engine::Vector2 m_scroll{0.0f};
    engine::Handle<engine::Text> label;
    // The label's backdrop, shown while `Log` is set.
    engine::Handle<engine::GameObject> view;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
    // Moves the view by `lines` (positive: older lines).
    void Scroll(int lines);

  private:
    int subscription_ = 0;
};

// The input hint; nothing opens it but the developer panel.
class InputTipsPanel : public BasePanel {
  public:
    void Awake() override;
    void OnEnter() override;
    void OnExit() override;
};

// F1 shows or hides the developer panels (and the console's drawing); no player's flow leads there.
class DeveloperKeys : public engine::Component {
  public:
    engine::Handle<engine::GameObject> panels;
    engine::Handle<ErrorDisplay> console;

    void Awake() override;
    void Update() override;
    void Toggle();
};

std::unique_ptr<engine::GameObject> BuildDeveloperPanels(const nlohmann::json& fields);
std::unique_ptr<engine::GameObject> BuildInputTipsPanel(const nlohmann::json& fields);

}  // namespace stompwalk
