/*
 * Builds the level HUD and keeps it in step with the game. BuildProgressPanel makes the object
 * tree, and Awake finds the widgets again by the names given there, so the two must change
 * together. Events move the bar and set the title, while LateUpdate reads the score, the queued
 * popups and the flash strength from shared objects. Reset returns the counter and the bar to zero
 * when the panel wakes and at the Start game state.
 */
#include "ui/progress_panel.h"

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/score_popups.h"
#include "core/text_ids.h"
#include "core/tools.h"
#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/hit_effects.h"
#include "engine/tween/tween_kinds.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "services/sdk.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

std::string LevelTitle(int levelId) {
    // Levels 5 and 10 take the bonus title and 7 goes on to LevelNumber; 0 would count as a bonus
    // level too, as 0 % 5 is 0.
    if (levelId % 5 == 0) return LanguageText(TextID::BonusLevel, "奖金关卡");
    return LevelNumber(levelId);
}

std::string LevelNumber(int levelId) {
    std::string title = LanguageText(TextID::LevelTitle, "第 {0} 关");
    // Replaces the three characters of the first "{0}" only: level 7 turns "第 {0} 关" into "第 7 关".
    // A translation without the placeholder is returned unchanged.
    if (auto at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, std::to_string(levelId));
    return title;
}

void ProgressPanel::Awake() {
    // The lookup comes first because init ends in Reset, which writes through these handles and
    // skips the empty ones.
    getAllComponent();
    addListener();
    init();
}

void ProgressPanel::getAllComponent() {
    sliderProgress = gameObject->GetComponentAt<engine::Slider>("SliderProgress");
    txtLevelName = gameObject->GetComponentAt<engine::Text>("txtLevelName");
    txtDiamonds = gameObject->GetComponentAt<engine::Text>("levelDiamonds/txtCount");
    imgFlash = gameObject->GetComponentAt<engine::Image>("imgFlash");
}

void ProgressPanel::addListener() {
    auto& bus = GameEventManager::Instance();
    bus.AddListener(EventID::UpdateGameState, EventDelegateCallBack(this, &ProgressPanel::onUpdateGameState));
    bus.AddListener(EventID::PlayerMove, EventDelegateCallBack(this, &ProgressPanel::onPlayerMove));
    bus.AddListener(EventID::UpdateLanguage, EventDelegateCallBack(this, &ProgressPanel::onUpdateLanguage));
}

void ProgressPanel::removeListener() {
    auto& bus = GameEventManager::Instance();
    // The object and method pairs repeat those of addListener. A listener added there needs its
    // removal here, or the bus would keep a callback to a destroyed panel.
    bus.RemoveListener(EventID::UpdateGameState,
                       EventDelegateCallBack(this, &ProgressPanel::onUpdateGameState));
    bus.RemoveListener(EventID::PlayerMove, EventDelegateCallBack(this, &ProgressPanel::onPlayerMove));
    bus.RemoveListener(EventID::UpdateLanguage,
                       EventDelegateCallBack(this, &ProgressPanel::onUpdateLanguage));
}

void ProgressPanel::init() {
    // The panel outlives scene loads, so Awake cannot prepare it for each level; onUpdateGameState
    // calls Reset again for that.
    engine::DontDestroyOnLoad(gameObject);
    Reset();
}

void ProgressPanel::OnDestroy() {
    removeListener();
}

void ProgressPanel::Reset() {
    if (sliderProgress) sliderProgress->SetValue(0.0f);
    if (txtLevelName) txtLevelName->text = LevelTitle(GameManager::Instance().Player.CurLevelID);
    // LateUpdate compares this with CurScore, so a score that is not zero by then counts up from
    // 0.
    shownDiamonds_ = 0;
    if (txtDiamonds) {
        // A count still running would write its next number over the "0" below.
        engine::tween::Kill(txtDiamonds.get());
        txtDiamonds->text = "0";
    }
    // The result is dropped on purpose: popups queued before the reset must not appear after it.
    ScorePopups::Instance().Take();
    if (engine::Transform* popups = transform->Find("popups"))
        for (int i = 0; i < popups->childCount(); ++i)
            popups->GetChild(i)->gameObject->SetActive(false);
}

void ProgressPanel::LateUpdate() {
    // Half a flash gives an alpha of 0.22 * 0.5 = 0.11.
    if (imgFlash) imgFlash->color.a = kFlash * engine::HitEffects::Instance().FlashAmount();
    // Done before the early return below, so popups appear even in a frame where the count has not
    // changed.
    for (const ScorePopups::Popup& p : ScorePopups::Instance().Take())
        ShowPopup(p.at, p.amount);
    const int diamonds = GameManager::Instance().CurScore;
    if (diamonds == shownDiamonds_ || !txtDiamonds) return;
    // The callback holds its own handle and tests it at each step, since the text may be gone
    // before the count ends.
    engine::Handle<engine::Text> text = txtDiamonds;
    // The tween is tied to the text, which is how the Kill in Reset finds it. The count starts
    // from the last target, not from the number on screen: if the score reaches 20 while 0 to 10
    // is still running, the new count goes from 10 to 20.
    Tools::IncreaseAnim(
        shownDiamonds_, diamonds,
        [text](const std::string& s) {
            if (text) text->text = s;
        },
        0, 0.4f, engine::TweenTarget::Of(txtDiamonds.get()));
    // Stored at once rather than when the count ends; otherwise the next frame would see a
    // difference again and start another count.
    shownDiamonds_ = diamonds;
    if (engine::Transform* counter = transform->Find("levelDiamonds")) {
        // A bump still running must end before the scale is set, or two tweens would drive the
        // same scale.
        engine::tween::Kill(counter, true);
        counter->SetLocalScale(engine::Vector3(1.35f));
        engine::tween::Scale(counter, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
    }
}

// "+N" from the canvas point over `at`, rising and fading; the oldest of the few texts is taken again.
void ProgressPanel::ShowPopup(const engine::Vector3& at, int amount) {
    engine::Transform* popups = transform->Find("popups");
    engine::Camera* cam = engine::Camera::main(runtime());
    // Both numbers are divisors further down: childCount in the choice of the text, pixelWidth in
    // the scale.
    if (!popups || popups->childCount() == 0 || !cam || cam->pixelWidth <= 0) return;
    const engine::Vector3 screen = cam->WorldToScreenPoint(at + engine::Vector3(0.0f, 2.0f, 0.0f));
    // A point at or behind the camera has no sensible place on the screen.
    if (screen.z <= 0.0f) return;
    // Takes the texts in turn: with six of them, calls 0 to 5 use p0 to p5 and call 6 uses p0
    // again. The index moves on only after the checks above, so a popup skipped there uses up no
    // text.
    engine::Transform* t = popups->GetChild(nextPopup_++ % popups->childCount());
    auto* rect = t->gameObject->GetComponent<engine::RectTransform>();
    auto* text = t->gameObject->GetComponent<engine::Text>();
    if (!rect || !text) return;
    // A text taken again may still be moving and fading. The rise is bound to the rect and the
    // fade to the text, hence two kills.
    engine::tween::Kill(rect);
    engine::tween::Kill(text);
    t->gameObject->SetActive(true);
    // Turns pixels into canvas units, with the width's ratio for both axes. On a screen twice the
    // reference width the scale is 0.5, so pixel 600 becomes 300. The result fits as an anchored
    // position because the popups are anchored at the bottom left.
    const float scale = engine::Canvas::kReferenceWidth / static_cast<float>(cam->pixelWidth);
    const engine::Vector2 from{screen.x * scale, screen.y * scale};
    rect->SetAnchoredPosition(from);
    text->text = "+" + std::to_string(amount);
    text->color.a = 1.0f;
    engine::tween::AnchorPosY(rect, from.y + kPopupRise, kPopupSeconds).SetEase(engine::Ease::OutCubic);
    engine::Handle<engine::GameObject> self(t->gameObject);
    // Stays opaque for 0.9 * 0.4 = 0.36 s, then fades for 0.54 s, so the fade ends together with
    // the rise at 0.9 s.
    engine::tween::Fade(text, 0.0f, kPopupSeconds * 0.6f).SetDelay(kPopupSeconds * 0.4f).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void ProgressPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
}

void ProgressPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

void ProgressPanel::onUpdateGameState(const EventInfo& e) {
    // Runs on every state change, not just on Start.
    if (SDK* sdk = SDK::Instance()) sdk->Banner("0");
    if (e.As<GameState>() == GameState::Start) Reset();
}

void ProgressPanel::onUpdateLanguage(const EventInfo&) {
    // The title is composed in code from the level number, so it has to be made anew when the
    // language changes.
    if (txtLevelName) txtLevelName->text = LevelTitle(GameManager::Instance().Player.CurLevelID);
}

void ProgressPanel::onPlayerMove(const EventInfo& e) {
    // The event must carry a float; it goes to the slider unscaled.
    if (sliderProgress) sliderProgress->SetValue(e.As<float>());
}

// The bar and the title lie over the track without catching the pointer: the player drags across them.
std::unique_ptr<engine::GameObject> BuildProgressPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("Progress", ui::kStretch);
    // Left of the column the settings drop-down opens in.
    engine::Text* title = looks::Label(panel.get(), "txtLevelName", ui::kTop, {-40, -120}, {480, 70},
                                       "第 1 关", 52, ui::kWhite);
    title->raycastTarget = false;
    engine::Slider* bar =
        ui::MakeSlider(panel.get(), "SliderProgress", ui::kTop, {-40, -205}, {480, 34}, false);
    // Only onPlayerMove and Reset move the bar, never a drag.
    bar->interactable = false;
    if (engine::Transform* t = bar->transform->Find("Background")) {
        auto* back = t->gameObject->GetComponent<engine::Image>();
        back->sprite = looks::kRounded;
        back->color = {1.0f, 1.0f, 1.0f, 0.55f};
        back->raycastTarget = false;
    }
    if (engine::Transform* t = bar->transform->Find("Fill Area/Fill")) {
        auto* fill = t->gameObject->GetComponent<engine::Image>();
        fill->sprite = looks::kRounded;
        fill->color = looks::kGreen;
        fill->raycastTarget = false;
    }
    looks::Decor(panel.get(), "flag", ui::kTop, {200, -194}, {56, 56}, looks::kStar, looks::kGold);
    // The level's diamonds, under the bar's left end.
    engine::GameObject* counter =
        ui::MakeRect(panel.get(), "levelDiamonds", ui::kTop, {-210, -262}, {140, 56});
    looks::Decor(counter, "bg", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded,
                 {0.1f, 0.12f, 0.25f, 0.55f});
    looks::Decor(counter, "imgDiamond", ui::kLeft, {8, 0}, {42, 42}, looks::kDiamond, looks::kCyan);
    looks::Label(counter, "txtCount", ui::kRight, {-10, 0}, {80, 50}, "0", 34, ui::kWhite)->alignment =
        engine::TextAnchor::MiddleRight;
    // Stretched over the whole panel, so that the bottom left anchor of its children is the
    // panel's own corner.
    engine::GameObject* popups =
        ui::MakeRect(panel.get(), "popups", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    for (int i = 0; i < ProgressPanel::kPopups; ++i) {
        engine::Text* popup = looks::Label(popups, "p" + std::to_string(i), ui::kBottomLeft, Vector2(0.0f),
                                           {200, 80}, "+10", 56, looks::kGold);
        // With the pivot in the middle, the text is centred on the point ShowPopup computes.
        popup->gameObject->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
        popup->gameObject->SetActive(false);
    }
    // The hit's flash over the whole picture; clear until a hit.
    looks::Decor(panel.get(), "imgFlash", ui::kStretch, Vector2(0.0f), Vector2(0.0f), "",
                 {1.0f, 1.0f, 1.0f, 0.0f});
    // Added last, when the children that getAllComponent looks for exist.
    panel->AddComponent<ProgressPanel>();
    return panel;
}

}  // namespace stompwalk
