/*
 * Runs the loss screen, from building its widgets to handing over to the level loading panel.
 * OnEnter reports the failure, schedules the "failed" sound and lets Reveal stage the shade, card
 * and button on timers counted from the opening. The retry button asks for an interstitial and
 * does its work in the callback, where `left_` lets one reload through per opening. The child
 * names given in BuildLossPanel are the ones getAllComponent and Reveal look up, so they must
 * change together.
 */
#include "ui/loss_panel.h"

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/object_pool.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/services/analytics.h"
#include "engine/tween/tween_kinds.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "services/tavrin_interface.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;

void LossPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void LossPanel::getAllComponent() {
    btnRetry = gameObject->GetComponentAt<engine::Button>("btnRetry");
}

void LossPanel::addListener() {
    // Added once from Awake; adding it in OnEnter would stack another handler at each loss.
    if (btnRetry) btnRetry->onClick.AddListener([this] { btnRetry_OnClick(); });
}

void LossPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
}

void LossPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    left_ = false;
    // Drops a sound still pending from an earlier opening, as the delayed call below is tied to
    // this panel.
    engine::tween::Kill(this);
    const GameManager& gm = GameManager::Instance();
    const std::string level = std::to_string(gm.Player.CurLevelID);
    engine::Analytics::Instance().DesignEvent("LevelFail_Level" + level);
    // The fall's own sound is heard first; "failed" comes with the card.
    if (gm.Setting.IsEnableSound)
        engine::tween::DelayedCall(
            kRevealDelay,
            [] {
                if (AudioManager* audio = AudioManager::Am()) audio->PlaySound("failed");
            },
            engine::TweenTarget::Of(this))
            .SetUpdate(true);
    TavrinInterface::TavrinEvent("Stage", "fail", "level" + level);
    Reveal();
}

// The panel opens at the fall's first moment; its shade, card and button come in once the legs are down the
// hole, so that the player sees the fall first. The shade is there at once to keep touches off the track.
void LossPanel::Reveal() {
    if (auto* shade = gameObject->GetComponent<engine::Image>()) {
        engine::tween::Kill(shade);
        shade->color.w = 0.0f;
        // kRevealDelay is the fall's length plus 0.1 s, so the shade starts to darken just as the
        // fall ends, 0.1 s ahead of the card.
        engine::tween::Fade(shade, looks::kDim.w, kPopSeconds).SetDelay(kRevealDelay - 0.1f).SetUpdate(true);
    }
    for (const char* path : {"card", "btnRetry"}) {
        engine::Transform* t = transform->Find(path);
        if (!t) continue;
        // The pops belong to the child transforms, not to the panel, so the Kill(this) calls don't
        // name them; a leftover pop is cleared here before the scale is reset.
        engine::tween::Kill(t);
        t->SetLocalScale(engine::Vector3(0.0f));
        // Counted from the end of the fall, the card starts at 0.1 s and the button at 0.22 s;
        // with 0.3 s for a pop, the button is done at 0.52 s.
        engine::tween::Scale(t, 1.0f, kPopSeconds)
            .SetDelay(kRevealDelay + (t->gameObject->name == "btnRetry" ? kButtonLag : 0.0f))
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
}

void LossPanel::btnRetry_OnClick() {
    TavrinInterface::TavrinEvent("Ad", "click", "RETRY");
    // The check sits inside the callback because two quick presses can bring two callbacks: the
    // first sets `left_` and reloads, the second returns.
    TavrinInterface::ShowInterstitial([this] {
        // One reload per loss, however often the retry is pressed before the screen goes.
        if (left_) return;
        left_ = true;
        runtime().time.timeScale = 1.0f;
        UIManager& panels = UIManager::Instance();
        panels.HidePanel(UIPanelType::Loss);
        panels.ShowPanel(UIPanelType::Loading1, 120);
        ObjectPool::Instance().ReycleAll();
    });
}

void LossPanel::OnExit() {
    BasePanel::OnExit();
    // Leaving before the reveal cancels the "failed" sound, which would otherwise play over the
    // next screen.
    engine::tween::Kill(this);
    gameObject->SetActive(false);
}

std::unique_ptr<engine::GameObject> BuildLossPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("Loss", ui::kStretch);
    looks::Dimmer(panel.get());
    // The ribbon, title, face and tip are children of the card, so Reveal's one scale on the card
    // pops them together.
    engine::GameObject* card =
        looks::Decor(panel.get(), "card", ui::kCenter, {0, 80}, {600, 560}, looks::kRounded, looks::kCard)
            ->gameObject;
    looks::Decor(card, "ribbon", ui::kTop, {0, 50}, {520, 120}, looks::kRounded, looks::kRed);
    Localize(looks::Label(card, "txtTitle", ui::kTop, {0, 50}, {500, 110}, "掉下去了!", 64, ui::kWhite), 211);
    looks::Decor(card, "imgFace", ui::kCenter, {0, 10}, {200, 200}, looks::kHeart, looks::kPink);
    Localize(
        looks::Label(card, "txtTips", ui::kBottom, {0, 50}, {520, 70}, "小心陷阱, 再试一次", 38, looks::kInk),
        212);
    // A child of the panel rather than of the card, which lets it pop by itself after the card.
    Localize(looks::BigButton(panel.get(), "btnRetry", {0, -310}, {460, 130}, "RETRY", looks::kOrange, 56),
             213);
    // Added after the widgets, so that the button Awake looks up already exists.
    panel->AddComponent<LossPanel>();
    return panel;
}

}  // namespace stompwalk
