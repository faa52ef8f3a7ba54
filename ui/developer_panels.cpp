/*
 * Builds the developer overlay and the input tips card, and runs the components on them. F1
 * reaches DeveloperKeys, which switches the "Panels" object and the console's Log flag together.
 * Typed tuning values pass through ParseTuning and leave as game events; log messages gather in
 * ErrorDisplay, which cuts the visible lines out of them in LateUpdate. Components find their
 * widgets by name, so the names given in the builders must match the paths looked up in Awake.
 */
#include "ui/developer_panels.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/language_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;
using engine::Vector4;

// Accepts a decimal comma: "1,5" gives 1.5, and "1,000" gives 1, not a thousand. Only the first
// comma is replaced, so "1,234,5" stops at the second and is refused. The whole text must be used
// up, because from_chars alone would take "12abc" as 12.
std::optional<float> ParseTuning(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::string number(text);
    if (auto comma = number.find(','); comma != std::string::npos) number[comma] = '.';
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range ("1e39") is an error here; NaN and the infinities parse but would poison the walker.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void GMPanel::Awake() {
    MoveSpeed = gameObject->GetComponentAt<engine::InputField>("MoveSpeed");
    MaxSpeed = gameObject->GetComponentAt<engine::InputField>("MaxSpeed");
}

void GMPanel::Start() {
    if (MoveSpeed) MoveSpeed->SetText("12");
    if (MaxSpeed) MaxSpeed->SetText("15");
    // Attached after the two writes, so that they raise nothing.
    auto send = [](EventID id) {
        return [id](const std::string& text) {
            // Half-typed text such as "-" or an empty field raises no event. The id is captured by
            // value, as the listener outlives this call.
            if (std::optional<float> value = ParseTuning(text))
                GameEventManager::Instance().Invoke(id, *value);
        };
    };
    if (MoveSpeed) MoveSpeed->onValueChanged.AddListener(send(EventID::UpdatePlayerMoveSpeed));
    if (MaxSpeed) MaxSpeed->onValueChanged.AddListener(send(EventID::UpdatePlayerMaxSpeed));
}

void Text1Panel::Awake() {
    btnTest = gameObject->GetComponentAt<engine::Button>("btnTest");
}

void Text1Panel::Start() {
    if (!btnTest) return;
    btnTest->onClick.AddListener([] {
        LanguageManager& manager = LanguageManager::Instance();
        // Anything other than Chinese switches to Chinese, so the button is a two-way toggle even
        // if another language is set.
        manager.SetLanguage(manager.Language() == LanguageID::Chinese ? LanguageID::English
                                                                      : LanguageID::Chinese);
    });
}

void ErrorDisplay::Awake() {
    label = gameObject->GetComponentAt<engine::Text>("txtLog/text");
    if (engine::Transform* t = transform->Find("txtLog")) view = t->gameObject;
}

// The callback holds `this`, so the subscription must end in OnDisable, before the object can go
// away. Messages logged while the component is disabled are not collected.
void ErrorDisplay::OnEnable() {
    subscription_ = runtime().log.Subscribe(
        [this](const std::string& message, engine::LogType type) { HandleLog(message, "", type); });
}

void ErrorDisplay::OnDisable() {
    if (subscription_ != 0) runtime().log.Unsubscribe(subscription_);
    // 0 stands for no subscription, so a second OnDisable does not unsubscribe again.
    subscription_ = 0;
}

void ErrorDisplay::HandleLog(const std::string& logString, const std::string&, engine::LogType) {
    m_logs += logString;
    m_logs += '\n';
    if (m_logs.size() <= kMaxBytes) return;
    // Drop whole lines from the front; a single line longer than the limit is cut at a character.
    std::size_t cut = m_logs.size() - kMaxBytes;
    // Searching from one byte before the cut keeps a cut that already falls on a line start. With
    // a limit of 10 and three lines of 4 letters, 15 bytes in all, the cut is 5, the newline at 4
    // is found and exactly the first line goes.
    const std::size_t lineEnd = m_logs.find('\n', cut > 0 ? cut - 1 : 0);
    // A newline that is the very last byte does not count, or the whole log would be erased. The
    // other branch steps over UTF-8 continuation bytes so that the text does not begin inside a
    // character.
    if (lineEnd != std::string::npos && lineEnd + 1 < m_logs.size())
        cut = lineEnd + 1;
    else
        while (cut < m_logs.size() && (static_cast<unsigned char>(m_logs[cut]) & 0xC0) == 0x80)
            ++cut;
    m_logs.erase(0, cut);
}

// Positive is towards older lines. Only the lower bound is kept here; LateUpdate, which walks the
// lines, pulls back a value that goes past the oldest.
void ErrorDisplay::Scroll(int lines) {
    m_scroll.y = std::max(0.0f, m_scroll.y + static_cast<float>(lines));
}

// The window has no immediate-mode pass; the console's label is drawn by the canvas, refreshed here.
void ErrorDisplay::LateUpdate() {
    if (!label || !view) return;
    view->SetActive(Log);
    if (!Log) return;
    // The lines ending `m_scroll.y` lines above the newest, as many as fit.
    std::size_t end = m_logs.size();
    int skip = static_cast<int>(m_scroll.y);
    // Without this the trailing newline would count as an empty newest line.
    if (end > 0 && m_logs[end - 1] == '\n') --end;
    // For "a\nb\nc\n" and a skip of 1, the end moves from 5 to 3, which leaves "a" and "b" in
    // view.
    while (skip > 0 && end > 0) {
        const std::size_t nl = m_logs.rfind('\n', end - 1);
        if (nl == std::string::npos) break;
        end = nl;
        --skip;
    }
    // What could not be skipped is taken off: 10 lines asked of a three-line log leaves the scroll
    // at 2, so the next step towards newer lines shows at once.
    m_scroll.y -= static_cast<float>(skip);  // scrolled past the oldest line
    std::size_t begin = end;
    // Each step moves `begin` back to the newline before one more line, or to 0 at the start of
    // the log.
    for (int n = 0; n < kVisibleLines && begin > 0; ++n) {
        const std::size_t nl = m_logs.rfind('\n', begin - 1);
        begin = nl == std::string::npos ? 0 : nl;
        if (nl == std::string::npos) break;
    }
    // `begin` rests on the newline ahead of the first visible line, which would otherwise show as
    // a blank line on top.
    if (begin < end && m_logs[begin] == '\n') ++begin;
    label->text = m_logs.substr(begin, end - begin);
}

void InputTipsPanel::Awake() {
    engine::DontDestroyOnLoad(gameObject);
}

void InputTipsPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
}

// Only switches the object off, which is why the tips button tests activeSelf() and not just
// whether the panel is found.
void InputTipsPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

void DeveloperKeys::Awake() {
    engine::DontDestroyOnLoad(gameObject);
    if (engine::Transform* t = transform->Find("Panels")) panels = t->gameObject;
    console = gameObject->GetComponentInChildren<ErrorDisplay>(true);
}

void DeveloperKeys::Update() {
    if (runtime().Get<engine::Input>().GetKeyDown(engine::Key::F1)) Toggle();
}

// The new state comes from the panels themselves and is then copied to the console, so the two
// stay in step. The console's view follows in its next LateUpdate.
void DeveloperKeys::Toggle() {
    if (!panels) return;
    const bool show = !panels->activeSelf();
    panels->SetActive(show);
    if (console) console->Log = show;
}

namespace {

const Vector4 kPanel{0.08f, 0.09f, 0.12f, 0.88f};

// The caption is the text the button is built with; Localize then ties the button to `id`.
engine::Button* DevButton(engine::GameObject* parent, const char* name, Vector2 pos, const char* caption,
                          int id) {
    engine::Button* button =
        ui::MakeButton(parent, name, ui::kTopLeft, pos, {220, 64}, caption, looks::kRounded);
    button->gameObject->GetComponent<engine::Image>()->color = looks::kBlue;
    if (engine::Transform* t = button->transform->Find("Text")) {
        auto* text = t->gameObject->GetComponent<engine::Text>();
        text->color = ui::kWhite;
        text->fontSize = 26;
    }
    Localize(button, id);
    return button;
}

// The label's name gets a "Label" suffix, so that the bare name belongs to the input field alone
// and GMPanel finds it.
engine::InputField* Field(engine::GameObject* parent, const char* name, float y, const char* caption,
                          int id) {
    Localize(looks::Label(parent, std::string(name) + "Label", ui::kTopLeft, {16, y}, {190, 56}, caption, 26,
                          ui::kWhite),
             id);
    return ui::MakeInputField(parent, name, ui::kTopLeft, {216, y}, {200, 56});
}

}  // namespace

// A canvas of its own above the game's and the publisher's; everything but the console's label hides
// under "Panels" until F1.
std::unique_ptr<engine::GameObject> BuildDeveloperPanels(const nlohmann::json&) {
    looks::RegisterSprites();
    auto root = ui::CreateCanvas("DeveloperPanels");
    root->GetComponent<engine::Canvas>()->sortingOrder = 2000;
    engine::GameObject* panels =
        ui::MakeRect(root.get(), "Panels", ui::kStretch, Vector2(0.0f), Vector2(0.0f));

    engine::GameObject* tools = ui::MakeRect(panels, "Tools", ui::kTopStretch, Vector2(0.0f), {0, 300});
    ui::AddImage(tools, "", kPanel);
    engine::GameObject* gm = ui::MakeRect(tools, "GMPanel", ui::kTopLeft, {0, 0}, {440, 300});
    Field(gm, "MoveSpeed", -20, "灵敏度", 302);
    Field(gm, "MaxSpeed", -90, "最大速度", 303);
    // Added after both fields, which must exist when Awake looks them up.
    gm->AddComponent<GMPanel>();

    engine::GameObject* language = ui::MakeRect(tools, "Text1Panel", ui::kTopRight, {0, 0}, {260, 300});
    DevButton(language, "btnTest", {20, -20}, "切换语言", 301);
    language->AddComponent<Text1Panel>();

    engine::Button* setting = DevButton(tools, "btnSetting", {480, -90}, "设置", 101);
    setting->onClick.AddListener([] { UIManager::Instance().ShowPanel(UIPanelType::Setting); });
    DevButton(tools, "btnEditor", {20, -160}, "关卡编辑器", 307)->onClick.AddListener([] {
        // Looked up at the click, not while building, so the entry may be filled in later; with no
        // function set the click does nothing.
        if (auto& entry = engine::Runtime::Current().Get<LevelEditorEntry>(); entry.open) entry.open();
    });
    engine::Button* tips = DevButton(tools, "btnInputTips", {480, -160}, "输入提示", 305);
    tips->onClick.AddListener([] {
        UIManager& panels = UIManager::Instance();
        BasePanel* open = panels.FindPanel(UIPanelType::InputTips);
        if (open && open->gameObject->activeSelf())
            panels.HidePanel(UIPanelType::InputTips);
        else
            panels.ShowPanel(UIPanelType::InputTips);
    });

    // A child of the root and not of "Panels", so ErrorDisplay stays enabled and goes on
    // collecting messages while the overlay is hidden. Only its "txtLog" child is switched.
    engine::GameObject* console =
        ui::MakeRect(root.get(), "ErrorDisplay", ui::kBottomStretch, Vector2(0.0f), {0, 600});
    engine::GameObject* view = ui::MakeRect(console, "txtLog", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    // The backdrop covers a large area, so it is kept from catching pointer input meant for what
    // lies beneath.
    ui::AddImage(view, "", kPanel)->raycastTarget = false;
    engine::Text* log =
        looks::Label(view, "text", ui::kStretch, Vector2(0.0f), {-24, -16}, "", 20, ui::kWhite);
    // Anchored at the bottom, because the text ends with the newest visible line.
    log->alignment = engine::TextAnchor::LowerLeft;
    auto* display = console->AddComponent<ErrorDisplay>();
    // The two scroll buttons hold this handle and test it at each click instead of keeping the
    // bare pointer.
    engine::Handle<ErrorDisplay> handle(display);
    DevButton(panels, "btnOlder", {480, -230}, "▲", 0)->onClick.AddListener([handle] {
        if (handle) handle->Scroll(10);
    });
    DevButton(panels, "btnNewer", {480, -300}, "▼", 0)->onClick.AddListener([handle] {
        if (handle) handle->Scroll(-10);
    });
    // Both start hidden, so the first F1 finds the panels inactive and shows them.
    view->SetActive(false);
    panels->SetActive(false);
    // Sits on the root, which Toggle never deactivates; under "Panels" it would be switched off
    // along with them and F1 could not bring them back.
    root->AddComponent<DeveloperKeys>();
    return root;
}

std::unique_ptr<engine::GameObject> BuildInputTipsPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("InputTips", ui::kStretch);
    engine::GameObject* card = looks::Decor(panel.get(), "card", ui::kBottom, {0, 380}, {620, 200},
                                            looks::kRounded, {0.1f, 0.12f, 0.25f, 0.7f})
                                   ->gameObject;
    looks::Decor(card, "imgHand", ui::kLeft, {24, 0}, {110, 110}, looks::kCircle, looks::kGold);
    Localize(looks::Label(card, "txtTips", ui::kRight, {-20, 0}, {440, 180},
                          "按住屏幕, 左右滑动来走路; 放开就停下", 34, ui::kWhite),
             306);
    // Placed on the outer rect, so that OnEnter and OnExit switch the card, hand and text
    // together.
    panel->AddComponent<InputTipsPanel>();
    return panel;
}

}  // namespace stompwalk
