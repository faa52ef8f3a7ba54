#include "ui/top_bar_panel.h"

#include <charconv>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/tools.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

// The number the bar shows; it always wrote that text itself, but a text it did not write counts as
// `fallback`.
int ShownNumber(const std::string& text, int fallback) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

void TopBarPanel::Awake() {
    loadUIItems();
    addListener();
    init();
}

void TopBarPanel::loadUIItems() {
    btnSetting = gameObject->GetComponentAt<engine::Button>("btnSetting");
    txtValue = gameObject->GetComponentAt<engine::Text>("scorecard/txtValue");
    togSound = gameObject->GetComponentAt<engine::Toggle>("togSound");
    togSoundBg = gameObject->GetComponentAt<engine::Image>("togSound/Background");
    togVibrate = gameObject->GetComponentAt<engine::Toggle>("togVibrate");
    togMusic = gameObject->GetComponentAt<engine::Toggle>("togMusic");
    togShake = gameObject->GetComponentAt<engine::Toggle>("togShake");
    togLanguage = gameObject->GetComponentAt<engine::Toggle>("togLanguage");
}

void TopBarPanel::addListener() {
    GameEventManager::Instance().AddListener(EventID::UpdateScore,
                                             EventDelegateCallBack(this, &TopBarPanel::onUpdateScore));
    GameEventManager::Instance().AddListener(EventID::UpdateLanguage,
                                             EventDelegateCallBack(this, &TopBarPanel::onUpdateLanguage));
    if (btnSetting) btnSetting->onClick.AddListener([this] { btnSetting_OnClick(); });
    if (togSound)
        togSound->onValueChanged.AddListener([this](bool on) {
            if (togSoundBg) togSoundBg->SetEnabled(!on);
            GameManager::Instance().SetSetting(&SettingData::IsEnableSound, on);
        });
    // Each switch stores its setting and saves.
    const auto bind = [](engine::Toggle* toggle, bool SettingData::*field) {
        if (!toggle) return;
        toggle->onValueChanged.AddListener(
            [field](bool on) { GameManager::Instance().SetSetting(field, on); });
    };
    bind(togVibrate.get(), &SettingData::IsEnableVibrate);
    bind(togMusic.get(), &SettingData::IsEnableMusic);
    bind(togShake.get(), &SettingData::IsEnableShake);
    if (togLanguage)
        togLanguage->onValueChanged.AddListener(
            [](bool on) { ChooseLanguage(on ? LanguageID::English : LanguageID::Chinese); });
}

void TopBarPanel::init() {
    const GameManager& gm = GameManager::Instance();
    if (togSound) {
        togSound->SetIsOn(gm.Setting.IsEnableSound);
        if (togSoundBg) togSoundBg->SetEnabled(!togSound->isOn());
        togSound->gameObject->SetActive(false);
    }
    const std::pair<engine::Toggle*, bool> switches[] = {{togVibrate.get(), gm.Setting.IsEnableVibrate},
                                                         {togMusic.get(), gm.Setting.IsEnableMusic},
                                                         {togShake.get(), gm.Setting.IsEnableShake}};
    for (auto [toggle, on] : switches) {
        if (!toggle) continue;
        toggle->SetIsOn(on);
        toggle->gameObject->SetActive(false);
    }
    if (togLanguage) {
        onUpdateLanguage({});
        togLanguage->gameObject->SetActive(false);
    }
    if (txtValue) txtValue->text = std::to_string(gm.Player.Score);
}

void TopBarPanel::removeListener() {
    GameEventManager::Instance().RemoveListener(EventID::UpdateScore,
                                                EventDelegateCallBack(this, &TopBarPanel::onUpdateScore));
    GameEventManager::Instance().RemoveListener(EventID::UpdateLanguage,
                                                EventDelegateCallBack(this, &TopBarPanel::onUpdateLanguage));
    if (btnSetting) btnSetting->onClick.RemoveAllListeners();
}

void TopBarPanel::OnDestroy() {
    removeListener();
}

void TopBarPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
}

void TopBarPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

void TopBarPanel::onUpdateScore(const EventInfo& e) {
    if (!e.HasValue()) return;
    GameManager& gm = GameManager::Instance();
    const int old = gm.Player.Score;
    gm.AddScore(e.As<std::int32_t>());
    if (txtValue) {
        const int start = ShownNumber(txtValue->text, old);
        engine::Handle<engine::Text> text = txtValue;
        Tools::IncreaseAnim(
            start, gm.Player.Score,
            [text](const std::string& s) {
                if (text) text->text = s;
            },
            0, kCountSeconds, engine::TweenTarget::Of(txtValue.get()));
    }
}

// The language toggle is on for English; a switch made elsewhere (the settings panel, the developer panel, a
// scene load) moves it without choosing again.
void TopBarPanel::onUpdateLanguage(const EventInfo&) {
    const LanguageManager* manager = LanguageManager::TryInstance();
    if (togLanguage) togLanguage->SetIsOnWithoutNotify(manager && manager->Language() == LanguageID::English);
}

void TopBarPanel::ShowToggles(bool on) {
    if (togSound) togSound->gameObject->SetActive(on);
    for (engine::Toggle* toggle : {togVibrate.get(), togMusic.get(), togShake.get()})
        if (toggle) toggle->gameObject->SetActive(on);
    if (togLanguage) togLanguage->gameObject->SetActive(on);
    if (engine::Transform* plate = transform->Find(kTogglePlate)) plate->gameObject->SetActive(on);
    // The main menu and the wardrobe open after the bar and draw over it; the toggles, once asked for, are
    // in front of them all, so that what a tap lands on is what the player sees.
    if (on) transform->SetAsLastSibling();
}

void TopBarPanel::RestartAutoClose() {
    engine::CancelInvoke(this, autoCloseCall_);
    autoCloseCall_ = engine::Invoke(
        this, [this] { autoClose(); }, kAutoCloseSeconds);
}

bool TopBarPanel::Covered() const {
    const engine::Transform* canvas = transform->parent();
    if (!canvas) return false;
    for (int i = transform->GetSiblingIndex() + 1; i < canvas->childCount(); ++i)
        if (canvas->GetChild(i)->gameObject->activeSelf()) return true;
    return false;
}

bool TopBarPanel::InsideToggles(engine::Vector2 point) const {
    const engine::Transform* plate = transform->Find(kTogglePlate);
    const auto* rect = plate ? plate->gameObject->GetComponent<engine::RectTransform>() : nullptr;
    return rect && rect->ContainsPoint(point);
}

// The toggles stay open while they are used, and only while nothing else is in front of them: a panel
// opened over them (the wardrobe, the level's HUD, a result screen) closes them, so that a later tap on
// the settings button opens them again instead of closing what the player no longer sees.
void TopBarPanel::Update() {
    if (!togIsShow) return;
    if (Covered()) {
        autoClose();
        return;
    }
    const engine::Input& input = runtime().Get<engine::Input>();
    if (input.pointerPressedThisFrame() && InsideToggles(input.pressPosition())) RestartAutoClose();
}

// The timer counts from the last opening or the last tap inside the toggles.
void TopBarPanel::btnSetting_OnClick() {
    if (!togIsShow) {
        RestartAutoClose();
        togIsShow = true;
        ShowToggles(true);
    } else {
        autoClose();
    }
}

void TopBarPanel::autoClose() {
    engine::CancelInvoke(this, autoCloseCall_);
    autoCloseCall_ = 0;
    togIsShow = false;
    ShowToggles(false);
}

namespace {

// Five rounds, each with its caption under it, in a column that ends above the wardrobe button, so that the
// plate never takes its taps.
constexpr float kToggleSize = 96.0f;
constexpr float kCaptionHeight = 30.0f;
constexpr float kToggleStep = kToggleSize + kCaptionHeight + 10.0f;
// Right below the settings button.
constexpr float kToggleTop = -134.0f;

// A round icon toggle with its caption under the round, so that a long word ("Vibration") reads whole.
// Its own picture, clear, takes the pointer over the round and the caption; "Background" is the off look
// (grey, crossed out) and "Background/Checkmark" the on look (a coloured round over it), so that on and
// off differ in colour and in mark.
engine::Toggle* IconToggle(engine::GameObject* parent, const char* name, int slot, const char* caption,
                           engine::Vector4 onColor) {
    const Vector2 pos{-24.0f, kToggleTop - kToggleStep * float(slot)};
    engine::Toggle* toggle = ui::MakeToggle(parent, name, ui::kTopRight, pos,
                                            {kToggleSize, kToggleSize + kCaptionHeight}, caption, true);
    ui::AddImage(toggle->gameObject, looks::kCircle, ui::kClear);
    toggle->SetTargetGraphic(toggle->gameObject->GetComponent<engine::Image>());
    if (engine::Transform* t = toggle->transform->Find("Background")) {
        ui::SetLayout(t->gameObject, ui::kTop, Vector2(0.0f), Vector2(kToggleSize));
        auto* off = t->gameObject->GetComponent<engine::Image>();
        off->sprite = looks::kCircle;
        off->color = {0.45f, 0.47f, 0.52f, 1.0f};
        off->raycastTarget = false;
        // The cross-out, under the on look and no longer than it is wide: it shows only while the on look
        // is hidden.
        engine::Image* slash = looks::Decor(t->gameObject, "imgOff", ui::kCenter, Vector2(0.0f),
                                            {kToggleSize * 0.8f, 10.0f}, looks::kRounded, looks::kRed);
        slash->raycastTarget = false;
        slash->transform->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
        slash->transform->SetSiblingIndex(0);
    }
    if (engine::Transform* t = toggle->transform->Find("Background/Checkmark")) {
        auto* mark = t->gameObject->GetComponent<engine::Image>();
        mark->sprite = looks::kCircle;
        mark->color = onColor;
        mark->raycastTarget = false;
    }
    if (engine::Transform* t = toggle->transform->Find("Label")) {
        ui::SetLayout(t->gameObject, ui::kBottomStretch, Vector2(0.0f), {0.0f, kCaptionHeight});
        auto* label = t->gameObject->GetComponent<engine::Text>();
        label->color = ui::kWhite;
        label->fontSize = 22;
    }
    return toggle;
}

// The plate behind the column of `count` toggles: it reads as one group over whatever is behind, and a tap
// between two toggles lands on it instead of starting the level.
void TogglePlate(engine::GameObject* parent, int count) {
    const float height = kToggleStep * float(count) + 6.0f;
    engine::Image* plate =
        looks::Decor(parent, TopBarPanel::kTogglePlate, ui::kTopRight, {-16.0f, kToggleTop + 8.0f},
                     {kToggleSize + 16.0f, height}, looks::kRounded, {0.1f, 0.12f, 0.25f, 0.75f});
    plate->raycastTarget = true;
    plate->gameObject->SetActive(false);
}

}  // namespace

std::unique_ptr<engine::GameObject> BuildTopBarPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("TopBar", ui::kStretch);

    engine::GameObject* card = ui::MakeRect(panel.get(), "scorecard", ui::kTopLeft, {24, -28}, {250, 78});
    looks::Decor(card, "bg", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded,
                 {0.1f, 0.12f, 0.25f, 0.55f});
    looks::Decor(card, "imgDiamond", ui::kLeft, {10, 0}, {60, 60}, looks::kDiamond, looks::kCyan);
    looks::Label(card, "txtValue", ui::kRight, {-16, 0}, {160, 70}, "0", 44, ui::kWhite)->alignment =
        engine::TextAnchor::MiddleRight;

    engine::Button* setting = ui::MakeButton(panel.get(), "btnSetting", ui::kTopRight, {-24, -24}, {96, 96},
                                             "设置", looks::kCircle);
    setting->gameObject->GetComponent<engine::Image>()->color = looks::kOrange;
    if (engine::Transform* t = setting->transform->Find("Text")) {
        auto* caption = t->gameObject->GetComponent<engine::Text>();
        caption->color = ui::kWhite;
        caption->fontSize = 22;
        // The gear says it; the word stays for the language files, unseen.
        t->gameObject->SetActive(false);
    }
    Localize(setting, 101);
    looks::Decor(setting->gameObject, "imgIcon", ui::kCenter, Vector2(0.0f), {72, 72}, looks::kGearIcon,
                 ui::kWhite);
    // The toggles stand in one column below the button, in slot order; the plate comes first, behind them.
    struct Slot {
        const char* name;
        const char* caption;
        int text;
        engine::Vector4 on;
    };
    // The language toggle's caption names the language shown.
    const Slot toggles[] = {{"togMusic", "音乐", 105, looks::kPink},
                            {"togSound", "音效", 107, looks::kBlue},
                            {"togVibrate", "震动", 103, looks::kGreen},
                            {"togShake", "震屏", 108, looks::kCyan},
                            {"togLanguage", "中文", 5, looks::kOrange}};
    TogglePlate(panel.get(), int(std::size(toggles)));
    for (int slot = 0; slot < int(std::size(toggles)); ++slot)
        Localize(IconToggle(panel.get(), toggles[slot].name, slot, toggles[slot].caption, toggles[slot].on),
                 toggles[slot].text);
    // Both languages are "on": the language toggle has no off look.
    if (engine::Transform* off = panel->transform->Find("togLanguage/Background")) {
        off->gameObject->GetComponent<engine::Image>()->color = looks::kOrange;
        if (engine::Transform* cross = off->Find("imgOff")) cross->gameObject->SetActive(false);
    }

    panel->AddComponent<TopBarPanel>();
    return panel;
}

}  // namespace stompwalk
