/*
 * Builds the settings card and ties its switches to the game's settings record. Awake finds the
 * widgets by the paths BuildSettingPanel gave them, Start shows the record and then attaches the
 * handlers, and OnEnter shows the record again at each opening. The four on/off switches write
 * straight into GameManager's Setting, and the close button hides the panel and saves. The
 * language goes through ChooseLanguage instead, and the UpdateLanguage event sets its toggle.
 */
#include "ui/setting_panel.h"

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

void SettingPanel::Awake() {
    // These paths must match the names in BuildSettingPanel. A widget that is not found leaves its
    // handle empty, and the code below skips it.
    toggleSound = gameObject->GetComponentAt<engine::Toggle>("card/toggleSound");
    toggleMusic = gameObject->GetComponentAt<engine::Toggle>("card/toggleMusic");
    toggleShake = gameObject->GetComponentAt<engine::Toggle>("card/toggleShake");
    toggleVibrate = gameObject->GetComponentAt<engine::Toggle>("card/toggleVibrate");
    toggleLanguage = gameObject->GetComponentAt<engine::Toggle>("card/toggleLanguage");
    btnClose = gameObject->GetComponentAt<engine::Button>("card/btnClose");
    GameEventManager::Instance().AddListener(EventID::UpdateLanguage,
                                             EventDelegateCallBack(this, &SettingPanel::onUpdateLanguage));
    // The panel stays through scene loads, so its language listener stays registered until
    // OnDestroy.
    engine::DontDestroyOnLoad(gameObject);
}

void SettingPanel::Start() {
    ShowRecord();
    // Each switch stores its setting; the close button saves them.
    const std::pair<engine::Toggle*, bool SettingData::*> switches[] = {
        {toggleVibrate.get(), &SettingData::IsEnableVibrate},
        {toggleSound.get(), &SettingData::IsEnableSound},
        {toggleMusic.get(), &SettingData::IsEnableMusic},
        {toggleShake.get(), &SettingData::IsEnableShake}};
    for (const auto& [toggle, member] : switches) {
        if (!toggle) continue;
        // A lambda cannot capture a structured binding in C++17, so the member pointer is copied
        // to a plain variable first.
        bool SettingData::*field = member;
        // The handler keeps only the member pointer, not the panel, and looks up the record at
        // each change. It changes memory only; nothing is saved here.
        toggle->onValueChanged.AddListener([field](bool on) { GameManager::Instance().Setting.*field = on; });
    }
    if (toggleLanguage)
        toggleLanguage->onValueChanged.AddListener(
            [](bool on) { ChooseLanguage(on ? LanguageID::English : LanguageID::Chinese); });
    if (btnClose)
        btnClose->onClick.AddListener([] {
            // Hiding goes through UIManager rather than SetActive, so that the manager knows the
            // panel is closed.
            UIManager::Instance().HidePanel(UIPanelType::Setting);
            GameManager::Instance().SaveData();
        });
}

void SettingPanel::OnDestroy() {
    // Must name the same object and method as the AddListener call in Awake.
    GameEventManager::Instance().RemoveListener(EventID::UpdateLanguage,
                                                EventDelegateCallBack(this, &SettingPanel::onUpdateLanguage));
}

void SettingPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    // The record may have changed since the last opening, for instance from the top bar.
    ShowRecord();
}

void SettingPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

void SettingPanel::onUpdateLanguage(const EventInfo&) {
    // Without a language manager the toggle shows off, which stands for Chinese. Setting it
    // without notice keeps this from calling ChooseLanguage again in answer to a language change.
    const LanguageManager* manager = LanguageManager::TryInstance();
    if (toggleLanguage)
        toggleLanguage->SetIsOnWithoutNotify(manager && manager->Language() == LanguageID::English);
}

void SettingPanel::ShowRecord() {
    const SettingData& setting = GameManager::Instance().Setting;
    if (toggleVibrate) toggleVibrate->SetIsOnWithoutNotify(setting.IsEnableVibrate);
    if (toggleSound) toggleSound->SetIsOnWithoutNotify(setting.IsEnableSound);
    if (toggleMusic) toggleMusic->SetIsOnWithoutNotify(setting.IsEnableMusic);
    if (toggleShake) toggleShake->SetIsOnWithoutNotify(setting.IsEnableShake);
    // The handler ignores its argument, so an empty event is enough to bring the language toggle
    // up to date as well.
    onUpdateLanguage({});
}

namespace {

// A wide switch: grey while off, green while on, its caption over both.
engine::Toggle* Switch(engine::GameObject* card, const char* name, float y, const char* caption, int id) {
    engine::Toggle* toggle = ui::MakeToggle(card, name, ui::kTop, {0, y}, {460, 100}, caption);
    // The paths start at the card, so they need the switch's name in front:
    // "toggleMusic/Background".
    if (auto* back = card->GetComponentAt<engine::Image>(std::string(name) + "/Background")) {
        back->sprite = looks::kRounded;
        back->color = looks::kGrey;
    }
    // The mark has the same rounded shape as the grey back and lies over it, so turning the switch
    // on reads as a change of colour. It ignores the pointer, which leaves taps to the back.
    if (auto* mark = card->GetComponentAt<engine::Image>(std::string(name) + "/Background/Checkmark")) {
        mark->sprite = looks::kRounded;
        mark->color = looks::kGreen;
        mark->raycastTarget = false;
    }
    if (auto* label = card->GetComponentAt<engine::Text>(std::string(name) + "/Label")) {
        label->color = ui::kWhite;
        label->fontSize = 44;
    }
    // The caption passed in is the first text; the id ties the switch to its entry in the language
    // files.
    Localize(toggle, id);
    return toggle;
}

}  // namespace

std::unique_ptr<engine::GameObject> BuildSettingPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("Setting", ui::kStretch);
    // Comes before the card, so that it lies behind it.
    looks::Dimmer(panel.get());
    engine::GameObject* card =
        looks::Decor(panel.get(), "card", ui::kCenter, {0, 40}, {600, 860}, looks::kRounded, looks::kCard)
            ->gameObject;
    looks::Decor(card, "ribbon", ui::kTop, {0, 50}, {520, 120}, looks::kRounded, looks::kBlue);
    Localize(looks::Label(card, "txtTitle", ui::kTop, {0, 50}, {500, 110}, "设置", 64, ui::kWhite), 101);

    // The sound switch is the effects' (and the heel steps'); the music has its own.
    Switch(card, "toggleMusic", -128, "音乐", 105);
    // The rows are 108 units apart and 100 high, which leaves a gap of 8: -128 - 108 = -236, and
    // so on down to -560.
    Switch(card, "toggleSound", -236, "音效", 102);
    Switch(card, "toggleVibrate", -344, "震动", 103);
    Switch(card, "toggleShake", -452, "屏幕震动", 106);
    // The language row names the language shown, on the blue of a choice rather than an on/off.
    engine::Toggle* language = Switch(card, "toggleLanguage", -560, "中文", 5);
    // Switch made the back grey and the mark green; both turn blue here, so the row looks the same
    // in either language.
    if (auto* back = card->GetComponentAt<engine::Image>("toggleLanguage/Background"))
        back->color = looks::kBlue;
    if (auto* mark = card->GetComponentAt<engine::Image>("toggleLanguage/Background/Checkmark"))
        mark->color = looks::kBlue;
    // A second text on the same toggle: this one says "language" at the left, while the toggle's
    // own caption names the current one.
    engine::Text* name =
        looks::Label(language->gameObject, "txtName", ui::kLeft, {20, 0}, {200, 100}, "语言", 30, ui::kWhite);
    name->alignment = engine::TextAnchor::MiddleLeft;
    Localize(name, 104);

    engine::Button* close =
        looks::BigButton(card, "btnClose", {0, -310}, {360, 110}, "关闭", looks::kOrange, 48);
    Localize(close, 4);

    // The component comes after the whole tree, since Awake looks up the children by path.
    panel->AddComponent<SettingPanel>();
    return panel;
}

}  // namespace stompwalk
