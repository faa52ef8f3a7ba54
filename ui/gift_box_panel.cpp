/*
 * Runs the gift box popup, from building its objects to handing over the prize and leading on to
 * the next level. BuildGiftBoxPanel creates the children and the animator, and Awake then looks
 * the children up by name, hooks the buttons and registers the settlement for quitting. The open
 * button only changes the animator's state, whose clip later brings up the claim button. Both the
 * claim button and quitting end in Claim, which writes to the shared player record before it tells
 * the rest of the game over the event bus.
 */
#include "ui/gift_box_panel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/object_pool.h"
#include "core/ui_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/language_item.h"
#include "ui/level_flow.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector3;

// The order matters: addListener skips a button whose handle is empty, so the handles have to be
// filled first.
void GiftBoxPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void GiftBoxPanel::getAllComponent() {
    btnOpen = gameObject->GetComponentAt<engine::Button>("btnOpen");
    btnClaim = gameObject->GetComponentAt<engine::Button>("btnClaim");
    animator = gameObject->GetComponent<engine::Animator>();
}

// Hooked up here rather than in OnEnter, because a listener added on each visit would make a later
// tap claim several times.
void GiftBoxPanel::addListener() {
    if (btnOpen) btnOpen->onClick.AddListener([this] { btnOpen_OnClick(); });
    if (btnClaim) btnClaim->onClick.AddListener([this] { btnClaim_OnClick(); });
}

void GiftBoxPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
    // Quitting runs the same claim, so a player who closes the game with the lid still shut keeps
    // the skin.
    SettleOnQuit(*this, [this] { Claim(true); });
}

void GiftBoxPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    const GameManager& gm = GameManager::Instance();
    // CurLevelID is still the level just played, as Claim moves it on only later: passing level 7
    // sends "LevelPass_Level7".
    engine::Analytics::Instance().DesignEvent("LevelPass_Level" + std::to_string(gm.Player.CurLevelID));
    if (gm.Setting.IsEnableSound)
        if (AudioManager* audio = AudioManager::Am()) audio->PlaySound("success");
}

// Gives nothing yet; state 1 starts the "Open" clip, and the skin is recorded only in Claim.
void GiftBoxPanel::btnOpen_OnClick() {
    if (animator) animator->SetInteger("State", 1);
}

void GiftBoxPanel::btnClaim_OnClick() {
    Claim(false);
}

// Each run moves the record one level on, so it must run once per visit.
void GiftBoxPanel::Claim(bool quitting) {
    UIManager::Instance().HidePanel(UIPanelType::GiftBox);
    PlayerData& player = GameManager::Instance().Player;
    std::vector<int>& bag = player.ShoeBag;
    // The bag holds each skin at most once: a player who already owns the gift skin gets no second
    // entry, but still has it put on below.
    if (std::find(bag.begin(), bag.end(), kGiftSkin) == bag.end()) bag.push_back(kGiftSkin);
    player.ShoeID = kGiftSkin;
    // When quitting, only the level number moves on; opening the loading panel would start a level
    // while the application is closing.
    if (quitting)
        AdvanceLevelID();
    else
        AdvanceLevel();
    // Sent after the bag and ShoeID are written, so that a listener reading the record finds the
    // new skin there.
    auto& bus = GameEventManager::Instance();
    bus.Invoke(EventID::UpdateSkinBag);
    bus.Invoke(EventID::UpdatePlayerSkin, kGiftSkin);
    ObjectPool::Instance().ReycleAll();
}

void GiftBoxPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

namespace {

// State 0 holds the box shut with its open button; state 1 lifts and tips the lid, then swaps the open
// button for the claim button.
std::shared_ptr<const engine::AnimatorController> GiftBoxController() {
    using engine::Keyframe;
    using engine::Track;
    using engine::TrackProperty;
    // A still pose with one key per track. It sets every property that the "Open" clip moves, so
    // state 0 fully describes the shut box.
    engine::AnimationClip shut{.name = "Shut", .length = 0.0f};
    shut.tracks = {
        Track{.path = "box/lid",
              .property = TrackProperty::LocalPosition,
              .keys = {{.time = 0, .value = {0, 120, 0}}}},
        Track{.path = "box/lid",
              .property = TrackProperty::LocalEulerAngles,
              .keys = {{.time = 0, .value = {0, 0, 0}}}},
        Track{.path = "box/prize",
              .property = TrackProperty::LocalPosition,
              .keys = {{.time = 0, .value = {0, 40, 0}}}},
        Track{.path = "box/prize",
              .property = TrackProperty::LocalScale,
              .keys = {{.time = 0, .value = {0.8f, 0.8f, 1}}}},
        Track{.path = "btnOpen", .property = TrackProperty::Active, .keys = {{.time = 0, .active = true}}},
        Track{.path = "btnClaim", .property = TrackProperty::Active, .keys = {{.time = 0, .active = false}}},
    };
    // The open button goes at time 0 and the claim button comes at 0.6, when the lid and the prize
    // have reached their last keys, so neither can be tapped during the movement. The prize ends
    // at y 230 and scale 1.3: its 170 units of height become 221, so its lower edge is near 120,
    // clear of the body's top at 70.
    engine::AnimationClip open{.name = "Open", .length = 0.6f};
    open.tracks = {
        Track{.path = "box/lid",
              .property = TrackProperty::LocalPosition,
              .keys = {{.time = 0, .value = {0, 120, 0}},
                       {.time = 0.25f, .value = {60, 230, 0}},
                       {.time = 0.6f, .value = {230, 150, 0}}}},
        Track{.path = "box/lid",
              .property = TrackProperty::LocalEulerAngles,
              .keys = {{.time = 0, .value = {0, 0, 0}}, {.time = 0.6f, .value = {0, 0, -70}}}},
        // The skin rises out of the box as the lid goes, a little larger than it lay inside.
        Track{.path = "box/prize",
              .property = TrackProperty::LocalPosition,
              .keys = {{.time = 0, .value = {0, 40, 0}},
                       {.time = 0.15f, .value = {0, 60, 0}},
                       {.time = 0.6f, .value = {0, 230, 0}}}},
        Track{.path = "box/prize",
              .property = TrackProperty::LocalScale,
              .keys = {{.time = 0, .value = {0.8f, 0.8f, 1}}, {.time = 0.6f, .value = {1.3f, 1.3f, 1}}}},
        Track{.path = "btnOpen", .property = TrackProperty::Active, .keys = {{.time = 0, .active = false}}},
        Track{.path = "btnClaim",
              .property = TrackProperty::Active,
              .keys = {{.time = 0, .active = false}, {.time = 0.6f, .active = true}}},
    };
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "GiftBox";
    controller->states = {{.value = 0, .clip = shut}, {.value = 1, .clip = open}};
    return controller;
}

}  // namespace

// The track paths of the clips, such as "box/lid", and the names looked up in getAllComponent must
// match the names given here; renaming a child means changing all of them.
std::unique_ptr<engine::GameObject> BuildGiftBoxPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("GiftBox", ui::kStretch);
    looks::Dimmer(panel.get());
    Localize(
        looks::Label(panel.get(), "txtTitle", ui::kCenter, {0, 420}, {600, 110}, "礼物!", 72, ui::kWhite),
        241);
    engine::GameObject* box = ui::MakeRect(panel.get(), "box", ui::kCenter, {0, 40}, {320, 320});
    // Added before the body, ribbon and lid so that they are drawn over it. Its picture follows
    // kGiftSkin, the same number that Claim records.
    looks::Decor(box, "prize", ui::kCenter, {0, 60}, {200, 170}, looks::ShoeIcon(GiftBoxPanel::kGiftSkin),
                 ui::kWhite);
    looks::Decor(box, "body", ui::kCenter, {0, -40}, {280, 220}, looks::kRounded, looks::kPink);
    looks::Decor(box, "ribbon", ui::kCenter, {0, -40}, {50, 220}, looks::kRounded, looks::kGold);
    looks::Decor(box, "lid", ui::kCenter, {0, 120}, {320, 80}, looks::kRounded, looks::kRed);
    Localize(looks::BigButton(panel.get(), "btnOpen", {0, -300}, {420, 130}, "OPEN", looks::kOrange, 56),
             242);
    engine::Button* claim =
        looks::BigButton(panel.get(), "btnClaim", {0, -300}, {420, 130}, "CLAIM", looks::kGreen, 56);
    Localize(claim, 1);
    // It shares its place and size with the open button, so only one of the two may be active at a
    // time.
    claim->gameObject->SetActive(false);
    // Added before GiftBoxPanel, whose Awake looks for the animator on this same object.
    panel->AddComponent<engine::Animator>(GiftBoxController());
    panel->AddComponent<GiftBoxPanel>();
    return panel;
}

}  // namespace stompwalk
