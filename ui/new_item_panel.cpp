/*
 * Shows the prize of the current level and moves the game on once it is claimed. BuildNewItemPanel
 * makes the named children and fills Sprites, Awake looks those children up by the same names, and
 * OnEnter picks the picture each time the popup opens. The popup is left through the claim button
 * or through the callback given to SettleOnQuit; both advance the level, hide the panel and
 * recycle the object pool.
 */
#include "ui/new_item_panel.h"

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/object_pool.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/language_item.h"
#include "ui/level_flow.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;

void NewItemPanel::Awake() {
    getAllComponent();
    addListener();
    init();
}

void NewItemPanel::getAllComponent() {
    btnClaim = gameObject->GetComponentAt<engine::Button>("btnClaim");
    imgItem = gameObject->GetComponentAt<engine::Image>("imgItem");
}

void NewItemPanel::addListener() {
    if (btnClaim) btnClaim->onClick.AddListener([this] { btnClaim_OnClick(); });
}

// The settle callback advances with AdvanceLevelID, where the claim button calls AdvanceLevel;
// keep the two apart when changing either.
void NewItemPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
    SettleOnQuit(*this, [] {
        AdvanceLevelID();
        UIManager::Instance().HidePanel(UIPanelType::NewItem);
        ObjectPool::Instance().ReycleAll();
    });
}

void NewItemPanel::OnEnter() {
    BasePanel::OnEnter();
    gameObject->SetActive(true);
    const LevelData* level = LevelManager::Instance().GetCurLevelData();
    // Without level data, or with an IconID outside Sprites, the picture set before stays; on a
    // first opening that is ItemIcon(0) from the builder.
    if (imgItem && level && level->IconID >= 0 && level->IconID < static_cast<int>(Sprites.size()))
        imgItem->sprite = Sprites[level->IconID];
    if (GameManager::Instance().Setting.IsEnableSound)
        if (AudioManager* audio = AudioManager::Am()) audio->PlaySound("success");
}

void NewItemPanel::btnClaim_OnClick() {
    AdvanceLevel();
    UIManager::Instance().HidePanel(UIPanelType::NewItem);
    ObjectPool::Instance().ReycleAll();
}

void NewItemPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
}

std::unique_ptr<engine::GameObject> BuildNewItemPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto panel = ui::CreateRect("NewItem", ui::kStretch);
    looks::Dimmer(panel.get());
    engine::GameObject* card =
        looks::Decor(panel.get(), "card", ui::kCenter, {0, 80}, {600, 640}, looks::kRounded, looks::kCard)
            ->gameObject;
    looks::Decor(card, "ribbon", ui::kTop, {0, 50}, {520, 120}, looks::kRounded, looks::kBlue);
    Localize(looks::Label(card, "txtTitle", ui::kTop, {0, 50}, {500, 110}, "新道具!", 64, ui::kWhite), 231);
    // The picture hangs on the panel, not on the card, because getAllComponent looks for "imgItem"
    // directly under the panel; btnClaim follows the same rule.
    looks::Decor(panel.get(), "imgItem", ui::kCenter, {0, 70}, {260, 260}, looks::ItemIcon(0), ui::kWhite);
    Localize(looks::BigButton(panel.get(), "btnClaim", {0, -330}, {460, 130}, "CLAIM", looks::kGreen, 56), 1);
    auto* popup = panel->AddComponent<NewItemPanel>();
    // Position i must hold ItemIcon(i), since OnEnter indexes this list with the level's IconID.
    for (int i = 0; i < looks::kItemIcons; ++i)
        popup->Sprites.push_back(looks::ItemIcon(i));
    return panel;
}

}  // namespace stompwalk
