/*
 * Drives one wardrobe cell from its ItemID and ItemType. UpdateState turns these into the toggle,
 * picture and background, a tap passes the cell on to ChooseCell, and ShowImgRandom lights the
 * highlight for a limited time. Bind must come before any widget is used, so the entry points that
 * may run before Awake call it themselves.
 */
#include "wardrobe/bag_item.h"

#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/routine/routines.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "wardrobe/skin_picture.h"

namespace stompwalk {

namespace {
constexpr const char* kHideRandom = "hideImgRandom";
}

void BagItem::Awake() {
    Bind();
    if (ImgRandom) ImgRandom->gameObject->SetActive(false);
}

void BagItem::Bind() {
    if (bound_) return;
    // Set once, so that a later Awake does not attach the listeners a second time.
    bound_ = true;
    getAllComponent();
    addListener();
}

void BagItem::getAllComponent() {
    btn = gameObject->GetComponent<engine::Toggle>();
    icon = gameObject->GetComponentAt<engine::Image>("Image");
    ImgRandom = gameObject->GetComponentAt<engine::Image>("Background/imgRandom");
    if (hasBackground_) imgBg = gameObject->GetComponentAt<engine::Image>("Background");
    if (engine::Transform* t = transform->Find("Image"))
        picture_ = t->gameObject->GetComponent<SkinPicture>();
}

void BagItem::addListener() {
    if (btn) btn->onValueChanged.AddListener([this](bool on) { onValueChanged(on); });
    RegisterMessage(kHideRandom, [this] { hideImgRandom(); });
}

void BagItem::onValueChanged(bool on) {
    // The toggle switching off is ignored; only the newly chosen cell reports itself.
    if (on) ChooseCell(kind(), ItemID, ItemType);
}

void BagItem::ShowSprite(std::size_t index) {
    if (icon && index < Sprites.size()) icon->sprite = Sprites[index];
}

void BagItem::UpdateState() {
    Bind();
    if (!btn) return;
    const bool locked = ItemType == SkinBagItemType::CanNotUnlocked;
    btn->interactable = !locked;
    ShowSprite(locked ? 1 : 0);
    if (SkinPicture* picture = picture_.get()) picture->SetSilhouette(locked);
    // Only an owned cell has its toggle set here, on if it is the worn skin and off otherwise.
    if (ItemType == SkinBagItemType::AreUnlocked)
        btn->SetIsOn(ItemID == GameManager::Instance().Player.*kind().worn);
    if (imgBg) {
        if (ItemType == SkinBagItemType::AreUnlocked && Sprites.size() > 2) imgBg->sprite = Sprites[2];
        if (locked && Sprites.size() > 3) imgBg->sprite = Sprites[3];
    }
}

void BagItem::ShowImgRandom(float time) {
    Bind();
    if (!ImgRandom) return;
    ImgRandom->gameObject->SetActive(true);
    // Drops the hide still pending from an earlier call. Otherwise a cell lit for 1 s at 0 s and
    // again at 0.5 s would go dark at 1 s instead of 1.5 s.
    engine::CancelInvoke(this, kHideRandom);
    engine::Invoke(this, kHideRandom, time);
}

void BagItem::hideImgRandom() {
    if (ImgRandom) ImgRandom->gameObject->SetActive(false);
}

}  // namespace stompwalk
