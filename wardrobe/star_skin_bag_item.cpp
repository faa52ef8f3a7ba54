/*
 * Takes a shoe cell from locked to owned through reward videos. Bind finds the cell's parts and
 * hooks up its toggle and button; a press shows a video, and a watched one adds a fragment through
 * GameManager. Once the count reaches its maximum the skin goes into the bag, and UpdateState
 * redraws the cell from ItemType, the fragment counter and the worn shoe. ItemID and ItemType must
 * be right before UpdateState runs.
 */
#include "wardrobe/star_skin_bag_item.h"

#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "services/tavrin_interface.h"

namespace stompwalk {

void StarSkinBagItem::Awake() {
    Bind();
}

void StarSkinBagItem::Bind() {
    // Both Awake and UpdateState come here, so an update may arrive before Awake. Without the flag
    // the listeners would be added twice, and one press would ask for two videos.
    if (bound_) return;
    bound_ = true;
    getAllComponent();
    addListener();
}

void StarSkinBagItem::getAllComponent() {
    btn = gameObject->GetComponent<engine::Toggle>();
    icon = gameObject->GetComponentAt<engine::Image>("Image");
    imgNotUnlock = gameObject->GetComponentAt<engine::Image>("imgNotUnlock");
    btnUnlock = gameObject->GetComponentAt<engine::Button>("imgNotUnlock/btnUnlock");
    txtCount = gameObject->GetComponentAt<engine::Text>("imgNotUnlock/btnUnlock/txtCount");
}

void StarSkinBagItem::addListener() {
    if (btn)
        btn->onValueChanged.AddListener([this](bool on) {
            if (on) ChooseCell(kShoeKind, ItemID, ItemType);
        });
    if (btnUnlock) btnUnlock->onClick.AddListener([this] { btnUnlock_OnClick(); });
}

std::string StarSkinBagItem::Placement() const {
    return "shoe_" + std::to_string(ItemID);
}

void StarSkinBagItem::UpdateState() {
    Bind();
    if (!btn) return;
    switch (ItemType) {
        case SkinBagItemType::AreUnlocked:
            btn->interactable = true;
            btn->SetIsOn(ItemID == GameManager::Instance().Player.ShoeID);
            if (imgNotUnlock) imgNotUnlock->gameObject->SetActive(false);
            if (icon) icon->transform->SetLocalPosition(engine::Vector3(0.0f));
            break;
        case SkinBagItemType::NotUnlocked: {
            btn->interactable = false;
            if (imgNotUnlock) imgNotUnlock->gameObject->SetActive(true);
            if (const PlayerStarSkinData* counter = GameManager::Instance().StarSkin(ItemID);
                counter && txtCount)
                txtCount->text = std::to_string(counter->CurCount) + "/" + std::to_string(counter->MaxCount);
            break;
        }
        case SkinBagItemType::CanNotUnlocked:
            btn->interactable = false;
            break;
    }
}

void StarSkinBagItem::btnUnlock_OnClick() {
    // The cell may be destroyed while the video plays; the callback checks this handle before it
    // touches the cell.
    engine::Handle<StarSkinBagItem> self(this);
    TavrinInterface::ShowRewardVideo(
        [self](bool watched) {
            if (self) self->OnFragment(watched);
        },
        Placement());
}

void StarSkinBagItem::OnFragment(bool watched) {
    if (!watched) return;
    GameManager& gm = GameManager::Instance();
    const PlayerStarSkinData* counter = gm.AddStarFragments(ItemID, 1);
    if (!counter) return;
    // With a maximum of 5, the fifth fragment passes this test. ItemType changes before the
    // UpdateState below, which then takes the owned branch and hides the overlay.
    if (counter->CurCount >= counter->MaxCount) {
        ItemType = SkinBagItemType::AreUnlocked;
        gm.InsertSkinItemToBag(ItemID);
    }
    UpdateState();
}

}  // namespace stompwalk
