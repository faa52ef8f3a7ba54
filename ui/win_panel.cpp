/*
 * Runs the screen that follows a passed level and builds its widgets. OnEnter pays the level's
 * score at once through an UpdateScore event, then starts the skin bar and the WinShow animation.
 * From there both buttons go through an ad callback to Leave, which hides the panel, picks the
 * next level or the new-skin popup from the unlock progress, and saves. visit_ and left_ guard
 * that path against late answers and repeated calls. The lookups in getAllComponent rely on the
 * object names given in BuildWinPanel.
 */
#include "ui/win_panel.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/object_pool.h"
#include "core/tools.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/services/analytics.h"
#include "engine/tween/tween_kinds.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "services/tavrin_interface.h"
#include "ui/language_item.h"
#include "ui/level_flow.h"
#include "ui/level_loop_looks.h"
#include "ui/win_show.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

namespace {

// A record without a positive maximum counts as a full bar, which also keeps the division away
// from zero.
float Fraction(const PlayerData& p) {
    return p.MaxUnlockProgress > 0.0f ? p.CurUnlockProgress / p.MaxUnlockProgress : 1.0f;
}

}  // namespace

// Seven significant digits hide float noise: 33.3f is stored as about 33.2999992 and still prints
// as 33.3.
std::string ProgressText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

void WinPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

// Fills the handles by path from the panel's root. A widget that is not found leaves its handle
// empty, so the other methods test each handle before using it.
void WinPanel::getAllComponent() {
    btnNext = gameObject->GetComponentAt<engine::Button>("btnNext");
    txtTips2 = gameObject->GetComponentAt<engine::Text>("txtTips2");
    btnClaim = gameObject->GetComponentAt<engine::Button>("btnClaim");
    if (engine::Transform* t = transform->Find("UnlockProgress")) unlockProgress = t->gameObject;
    imgMask = gameObject->GetComponentAt<engine::Image>("UnlockProgress/imgMask");
    txtValue = gameObject->GetComponentAt<engine::Text>("UnlockProgress/txtValue");
}

void WinPanel::addListener() {
    if (btnNext) btnNext->onClick.AddListener([this] { btnNext_OnClick(); });
    if (btnClaim) btnClaim->onClick.AddListener([this] { btnClaim_OnClick(); });
}

// The panel outlives scene loads, so one instance is opened again and again and OnEnter has to
// reset its state. The quit handler does nothing while the screen is closed, because left_ starts
// true and stays true after each Leave.
void WinPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
    SettleOnQuit(*this, [this] { Leave(true); });
}

void WinPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    ++visit_;
    left_ = false;
    GameManager& gm = GameManager::Instance();
    PlayerData& player = gm.Player;
    // The single payout is made on entry and waits for no button, so a claim later has to add just
    // the other two thirds.
    GameEventManager::Instance().Invoke(EventID::UpdateScore, gm.CurScore);
    if (txtTips2) txtTips2->text = "+" + std::to_string(gm.CurScore);
    engine::Analytics::Instance().DesignEvent("LevelPass_Level" + std::to_string(player.CurLevelID));
    ShowButton();
    // With no skin left to win, the bar is hidden and the record's progress is not advanced.
    if (gm.NotUnlockSkin.empty()) {
        if (unlockProgress) unlockProgress->SetActive(false);
    } else {
        if (unlockProgress) unlockProgress->SetActive(true);
        // Set from the record before the win is added, so the tween below runs from the old share
        // to the new one: if the win takes 40 of 100 to 60, the bar fills from 0.4 to 0.6.
        if (imgMask) imgMask->SetFillAmount(Fraction(player));
        // The label counts with the bar as it fills, so that the two never tell different numbers, and ends
        // on the record's own value.
        ShowProgressText();
        gm.AddUnlockProgress(kProgressPerWin);
        if (imgMask) {
            // A fill left from an earlier opening would go on writing the bar and its label
            // alongside the new one.
            engine::tween::Kill(imgMask.get());
            engine::tween::FillAmount(imgMask.get(), Fraction(player), kFillSeconds)
                .OnUpdate([this] { ShowBarText(); })
                .OnComplete([this] { ShowProgressText(); });
        } else {
            ShowProgressText();
        }
    }
    TavrinInterface::TavrinEvent("Ad", "impression", "CLAIM x3");
    TavrinInterface::TavrinEvent("Stage", "pass", "level" + std::to_string(player.CurLevelID));
    // Needs the text set above, and must come before Play: it moves the card's diamond, and the
    // flying diamonds take their start from where that diamond stands. "+120" counts as 4
    // characters.
    if (txtTips2) CentrePayout(*gameObject, static_cast<int>(txtTips2->text.size()));
    if (auto* show = gameObject->GetComponent<WinShow>()) show->Play(gm.CurScore);
}

void WinPanel::ShowProgressText() {
    if (txtValue) txtValue->text = ProgressText(GameManager::Instance().Player.CurUnlockProgress) + "%";
}

void WinPanel::ShowBarText() {
    const PlayerData& player = GameManager::Instance().Player;
    if (txtValue && imgMask)
        txtValue->text = ProgressText(std::round(imgMask->fillAmount() * player.MaxUnlockProgress)) + "%";
}

void WinPanel::ShowButton() {
    if (btnNext) btnNext->gameObject->SetActive(true);
}

// The opening's number is copied before the ad starts. If opening 3 asked and the answer comes
// during opening 4, the numbers differ and the new opening stays up.
void WinPanel::btnNext_OnClick() {
    TavrinInterface::TavrinEvent("Ad", "event", "Nothanks");
    const int visit = visit_;
    TavrinInterface::ShowInterstitial([this, visit] {
        if (visit == visit_) Leave();
    });
}

void WinPanel::btnClaim_OnClick() {
    const int visit = visit_;
    engine::Handle<WinPanel> self(this);
    // The handle is tested before visit_ and left_ are read through it, since the panel may be
    // gone when the video ends. Twice the score is added to what OnEnter paid: a score of 50 gives
    // 50 on entry and 100 here, 150 in all.
    TavrinInterface::ShowRewardVideo(
        [self, visit](bool watched) {
            // A failed video leaves the screen as it is; a late one after the screen was left pays nothing.
            if (!watched || !self || visit != self->visit_ || self->left_) return;
            // A level's score near the largest int pays the largest int, not a negative number.
            GameEventManager::Instance().Invoke(
                EventID::UpdateScore,
                Tools::SaturatedAdd(GameManager::Instance().CurScore, GameManager::Instance().CurScore));
            self->Leave();
        },
        "CLAIM x3");
}

void WinPanel::Leave(bool quitting) {
    if (left_) return;
    // Set before the calls below, so that anything they trigger that comes back to Leave returns
    // at once.
    left_ = true;
    UIManager& panels = UIManager::Instance();
    panels.HidePanel(UIPanelType::Win);
    GameManager& gm = GameManager::Instance();
    PlayerData& player = gm.Player;
    // Progress equal to the maximum already counts as full: 80 of 100 goes on to the next level,
    // 100 of 100 resets the record and leads to the new skin.
    if (player.CurUnlockProgress < player.MaxUnlockProgress) {
        if (quitting)
            AdvanceLevelID();
        else
            AdvanceLevel();
    } else {
        gm.ResetUnlockProgress();
        // The fill may still be running when the player leaves early, and it would write over the
        // zero if it were not stopped first.
        if (imgMask) {
            engine::tween::Kill(imgMask.get());
            imgMask->SetFillAmount(0.0f);
        }
        // Quitting passes the new-skin popup by as its "No, thanks" would: on to the next level.
        if (quitting)
            AdvanceLevelID();
        else
            panels.ShowPanel(UIPanelType::NewSkin, -1);
    }
    ObjectPool::Instance().ReycleAll();
    // Saving comes last, so that the progress reset and the level step have been carried out
    // before the record is written.
    gm.SaveData();
}

void WinPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

// Children are made before the components that look them up. "btnNext", "btnClaim", "txtTips2" and
// the "UnlockProgress" paths are read by WinPanel, while "card/star1" to "card/star3",
// "card/imgDiamond" and "txtTips2" are read by the show, so a rename has to be made on both sides.
std::unique_ptr<engine::GameObject> BuildWinPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("Win", ui::kStretch);
    looks::Dimmer(panel.get());
    engine::GameObject* card =
        looks::Decor(panel.get(), "card", ui::kCenter, {0, 60}, {600, 760}, looks::kRounded, looks::kCard)
            ->gameObject;
    looks::Decor(card, "ribbon", ui::kTop, {0, 50}, {520, 120}, looks::kRounded, looks::kOrange);
    Localize(looks::Label(card, "txtTitle", ui::kTop, {0, 50}, {500, 110}, "过关啦!", 64, ui::kWhite), 201);
    // Offsets run -150, 0, 150, with the middle star larger and 20 units higher than its
    // neighbours.
    for (int i = 0; i < 3; ++i)
        looks::Decor(card, "star" + std::to_string(i + 1), ui::kTop,
                     {-150.0f + 150.0f * i, i == 1 ? -110.0f : -130.0f},
                     {i == 1 ? 130.0f : 100.0f, i == 1 ? 130.0f : 100.0f}, looks::kStar, looks::kGold);
    looks::Decor(card, "imgDiamond", ui::kCenter, {-110, 80}, {90, 90}, looks::kDiamond, looks::kCyan);
    // Stands on the panel while its diamond stands on the card. The heights still agree: the card
    // is at 60 and the diamond at 80 on it, which makes the 140 used here.
    looks::Label(panel.get(), "txtTips2", ui::kCenter, {72, 140}, {260, 100}, "+0", 72, looks::kInk);

    engine::GameObject* unlock =
        ui::MakeRect(panel.get(), "UnlockProgress", ui::kCenter, {0, -70}, {520, 120});
    Localize(looks::Label(unlock, "txtTips", ui::kTop, {0, 0}, {520, 44}, "新皮肤进度", 34, looks::kInk),
             202);
    looks::Decor(unlock, "imgBack", ui::kBottom, {0, 10}, {500, 50}, looks::kRounded, looks::kGrey);
    engine::Image* mask =
        looks::Decor(unlock, "imgMask", ui::kBottom, {0, 10}, {500, 50}, looks::kRounded, looks::kPink);
    // The fill amount shows only on an image of the Filled type, here growing horizontally.
    mask->type = engine::Image::Type::Filled;
    mask->fillMethod = engine::Image::FillMethod::Horizontal;
    mask->SetFillAmount(0.0f);
    looks::Label(unlock, "txtValue", ui::kBottom, {0, 10}, {500, 50}, "0%", 34, ui::kWhite);

    Localize(looks::BigButton(panel.get(), "btnClaim", {0, -240}, {460, 130}, "CLAIM x3", looks::kGreen, 52),
             203);
    engine::Button* next =
        ui::MakeButton(panel.get(), "btnNext", ui::kCenter, {0, -390}, {320, 80}, "No, thanks");
    Localize(next, 2);
    // A clear background leaves just the white label visible, so the button reads as a plain line
    // of text under the claim button.
    next->gameObject->GetComponent<engine::Image>()->color = ui::kClear;
    if (engine::Transform* t = next->transform->Find("Text"))
        t->gameObject->GetComponent<engine::Text>()->color = ui::kWhite;
    // Stays hidden until OnEnter calls ShowButton.
    next->gameObject->SetActive(false);
    BuildWinShow(panel.get());
    panel->AddComponent<WinPanel>();
    return panel;
}

}  // namespace stompwalk
