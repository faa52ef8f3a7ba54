/*
 * Offers one randomly drawn shoe skin in exchange for a rewarded video, then leads on to the next
 * level. OnEnter starts a new visit and draws the skin; claim, decline and the quit callback each
 * end that visit. Ad answers come through callbacks, possibly long after the tap, so visit_ ties
 * an answer to its opening and TakeLeave lets one exit per opening through. Without these two
 * checks a level could be advanced twice.
 */
#include "ui/new_skin_panel.h"

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "services/tavrin_interface.h"
#include "ui/language_item.h"
#include "ui/level_flow.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;

void NewSkinPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void NewSkinPanel::getAllComponent() {
    btnClaim = gameObject->GetComponentAt<engine::Button>("btnClaim");
    btnNext = gameObject->GetComponentAt<engine::Button>("btnNext");
    imgIcon = gameObject->GetComponentAt<engine::Image>("imgIcon");
}

void NewSkinPanel::addListener() {
    if (btnClaim) btnClaim->onClick.AddListener([this] { btnClaim_OnClick(); });
    if (btnNext) btnNext->onClick.AddListener([this] { btnNext_OnClick(); });
}

void NewSkinPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
    // Quitting declines: the skin stays unowned, the level goes on.
    SettleOnQuit(*this, [this] {
        // If a claim or a decline has already ended this opening, the level was advanced there and
        // must not advance again. Before the first OnEnter left_ is still true, so nothing happens
        // then either.
        if (!TakeLeave()) return;
        UIManager::Instance().HidePanel(UIPanelType::NewSkin);
        AdvanceLevelID();
    });
}

void NewSkinPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    // The new number makes ad answers from earlier openings stale, and clearing left_ allows one
    // exit again. Both have to change together at each opening.
    ++visit_;
    left_ = false;
    const std::vector<int>& notOwned = GameManager::Instance().NotUnlockSkin;
    if (notOwned.empty()) {
        // Nothing left to give: the popup only leads on.
        engine::Log::Warning("the new-skin popup opened with every shoe skin owned");
        index = skinId = -1;
    } else {
        // The draw gives a position in the list, not a skin ID: with notOwned holding 2, 5 and 7,
        // index 1 gives skinId 5.
        index = runtime().random.Range(0, static_cast<int>(notOwned.size()));
        skinId = notOwned[index];
    }
    // With nothing to draw, skinId is -1, so the claim button and the icon are hidden and the
    // decline button remains as the way on.
    if (btnClaim) btnClaim->gameObject->SetActive(skinId >= 0);
    if (imgIcon) {
        imgIcon->gameObject->SetActive(skinId >= 0);
        if (skinId >= 0 && skinId < static_cast<int>(Icons.size())) imgIcon->sprite = Icons[skinId];
    }
    TavrinInterface::TavrinEvent("Ad", "impression", "CLAIM");
}

// The first caller in an opening gets true and must then finish the exit itself; later callers get
// false and must do nothing.
bool NewSkinPanel::TakeLeave() {
    if (left_) return false;
    left_ = true;
    return true;
}

void NewSkinPanel::btnClaim_OnClick() {
    // The number is copied at the tap: an answer to a video started in visit 3 that arrives during
    // visit 4 is dropped.
    const int visit = visit_;
    engine::Handle<NewSkinPanel> self(this);
    TavrinInterface::ShowRewardVideo(
        [self, visit](bool watched) {
            // TakeLeave has to stay last in this chain, as it uses up the single exit. A video
            // that was not watched to the reward stops earlier, so the player can still try again
            // or decline.
            if (!watched || !self || visit != self->visit_ || self->skinId < 0 || !self->TakeLeave()) return;
            GameManager& gm = GameManager::Instance();
            UIManager::Instance().HidePanel(UIPanelType::NewSkin);
            gm.InsertSkinItemToBag(self->skinId);
            AdvanceLevel();
            // Saving comes last, after the skin has entered the bag and the level has advanced.
            gm.SaveData();
        },
        "CLAIM");
}

void NewSkinPanel::btnNext_OnClick() {
    TavrinInterface::TavrinEvent("Ad", "Click", "Nothanks");
    const int visit = visit_;
    TavrinInterface::ShowInterstitial([this, visit] {
        // The interstitial's answer carries no result: the decline goes through whatever became of
        // the ad, unless the visit is over or already left.
        if (visit != visit_ || !TakeLeave()) return;
        UIManager::Instance().HidePanel(UIPanelType::NewSkin);
        AdvanceLevel();
        GameManager::Instance().SaveData();
    });
}

void NewSkinPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

std::unique_ptr<engine::GameObject> BuildNewSkinPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("NewSkin", ui::kStretch);
    looks::Dimmer(panel.get());
    engine::GameObject* card =
        looks::Decor(panel.get(), "card", ui::kCenter, {0, 80}, {600, 700}, looks::kRounded, looks::kCard)
            ->gameObject;
    looks::Decor(card, "ribbon", ui::kTop, {0, 50}, {520, 120}, looks::kRounded, looks::kPink);
    Localize(looks::Label(card, "txtTitle", ui::kTop, {0, 50}, {500, 110}, "新皮肤!", 64, ui::kWhite), 221);
    looks::Decor(card, "glow", ui::kCenter, {0, 10}, {380, 380}, looks::kStar, {1.0f, 0.9f, 0.5f, 0.7f});
    looks::Decor(panel.get(), "imgIcon", ui::kCenter, {0, 90}, {240, 200}, looks::ShoeIcon(0), ui::kWhite);
    Localize(looks::BigButton(panel.get(), "btnClaim", {0, -330}, {460, 130}, "CLAIM", looks::kGreen, 56), 1);
    engine::Button* next =
        ui::MakeButton(panel.get(), "btnNext", ui::kCenter, {0, -470}, {320, 80}, "No, thanks");
    Localize(next, 2);
    // The decline button keeps its image but draws it clear, so just the white text is seen.
    next->gameObject->GetComponent<engine::Image>()->color = ui::kClear;
    if (engine::Transform* t = next->transform->Find("Text"))
        t->gameObject->GetComponent<engine::Text>()->color = ui::kWhite;
    auto* popup = panel->AddComponent<NewSkinPanel>();
    // Position i holds ShoeIcon(i), because OnEnter looks the icon up by skin ID, not by the drawn
    // index.
    for (int i = 0; i < looks::kShoeIcons; ++i)
        popup->Icons.push_back(looks::ShoeIcon(i));
    return panel;
}

}  // namespace stompwalk
