#include "ui/key_panel_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/routine/routines.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "ui/key_item.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;

void KeyPanelController::Awake() {
    GameEventManager::Instance().AddListener(EventID::UpdateKayItem,
                                             EventDelegateCallBack(this, &KeyPanelController::onAddKayItem));
    if (auto* rect = gameObject->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({kHiddenX, rect->anchoredPosition().y});
    Show(false);
}

// Out of sight is off the canvas's right edge, which a wide window shows: at rest the bar is not drawn.
void KeyPanelController::Show(bool on) {
    engine::CanvasGroup* group = gameObject->GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(on ? 1.0f : 0.0f);
}

void KeyPanelController::Start() {
    updateItems();
}

void KeyPanelController::OnDestroy() {
    // The delegate is built anew from the same object and method as in Awake, which is what
    // identifies the listener to remove.
    GameEventManager::Instance().RemoveListener(
        EventID::UpdateKayItem, EventDelegateCallBack(this, &KeyPanelController::onAddKayItem));
    // A bar torn down mid-slide (a quick loss and retry) still settles what it was given, or the key
    // would be counted but the lottery never become due.
    if (pending_ > 0) {
        // One Settle covers several unfinished slides, because it works on the player's total and
        // not on single keys.
        pending_ = 0;
        Settle();
    }
}

void KeyPanelController::updateItems() {
    const PlayerData& player = GameManager::Instance().Player;
    std::vector<KeyItem*> icons = gameObject->GetComponentsInChildren<KeyItem>(true);
    // The smaller of the two numbers keeps the index within the icons found. With 2 keys, icons 0
    // and 1 are lit and icon 2 stays grey.
    const int count = std::min(player.MaxKeyCount, static_cast<int>(icons.size()));
    for (int i = 0; i < count; ++i)
        icons[static_cast<std::size_t>(i)]->SetIsActivate(i <= player.CurKeyCount - 1);
}

void KeyPanelController::onAddKayItem(const EventInfo& e) {
    GameManager::Instance().PickUpKeys(e.As<std::int32_t>());
    updateItems();
    auto* rect = gameObject->GetComponent<engine::RectTransform>();
    if (!rect) return;
    ++pending_;
    Show(true);
    engine::tween::AnchorPosX(rect, kShownX, kSlideInSeconds).OnComplete([this] {
        --pending_;
        Settle();
        engine::Invoke(
            this, [this] { hide(); }, kHideDelay);
    });
}

void KeyPanelController::Settle() {
    // At the end of a run the manager may have gone first.
    GameManager* gm = GameManager::TryInstance();
    if (!gm) return;
    if (gm->SettleKeys()) gm->IsShowLottery = true;
}

void KeyPanelController::hide() {
    if (auto* rect = gameObject->GetComponent<engine::RectTransform>())
        engine::tween::AnchorPosX(rect, kHiddenX, kSlideOutSeconds).OnComplete([this] {
            // A key picked up meanwhile slides the bar in again.
            if (pending_ == 0) Show(false);
        });
}

namespace {

// A key drawn from flat shapes: a round bow over a shaft with two teeth, in one colour.
engine::Image* KeyPicture(engine::GameObject* parent, const char* name, engine::Vector4 color) {
    // The other parts are children of the bow, so KeyItem shows or hides the whole key by
    // switching this one object.
    engine::Image* bow = looks::Decor(parent, name, ui::kCenter, {0, 14}, {34, 34}, looks::kRing, color);
    looks::Decor(bow->gameObject, "shaft", ui::kCenter, {0, -30}, {9, 36}, "", color);
    looks::Decor(bow->gameObject, "tooth1", ui::kCenter, {9, -42}, {12, 7}, "", color);
    looks::Decor(bow->gameObject, "tooth2", ui::kCenter, {8, -32}, {9, 7}, "", color);
    return bow;
}

}  // namespace

std::unique_ptr<engine::GameObject> BuildKeyCanvas(const nlohmann::json&) {
    looks::RegisterSprites();
    auto canvas = ui::CreateCanvas("KeyCanvas");
    // Over the level's menus; the result screens never show while it is in view.
    canvas->GetComponent<engine::Canvas>()->sortingOrder = 5;
    engine::GameObject* bar = ui::MakeRect(canvas.get(), "KeyPanel", ui::kRight, {0, -373}, {88, 264});
    looks::Decor(bar, "bg", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded,
                 {0.1f, 0.12f, 0.25f, 0.6f});
    // Slots 76 high at steps of 82 leave gaps of 6. They start at 12, 94 and 176, and the last
    // ends at 252, which leaves 12 below it in the bar's 264.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* slot =
            ui::MakeRect(bar, "Key" + std::to_string(i), ui::kTop, {0, -12.0f - 82.0f * i}, {72, 76});
        KeyPicture(slot, "imgGray", {0.55f, 0.57f, 0.62f, 0.8f});
        KeyPicture(slot, "imgYellow", looks::kGold);
        slot->AddComponent<KeyItem>();
    }
    bar->AddComponent<KeyPanelController>();
    return canvas;
}

}  // namespace stompwalk
