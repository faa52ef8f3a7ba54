#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "wardrobe/skin_kind.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace stompwalk {

class SkinPicture;

// One cell of a shoe, foot or strap page: a toggle in the page's group, the skin's picture and the
// highlight of the random unlock. Choosing the cell (its toggle turning on) wears an owned skin.
class BagItem : public engine::Component {
  public:
    engine::Handle<engine::Toggle> btn;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> ImgRandom;
    // Foot and strap cells only: the cell's background, which tells owned from locked.
    engine::Handle<engine::Image> imgBg;
    int ItemID = 0;
    SkinBagItemType ItemType = SkinBagItemType::NotUnlocked;
    // 0 the skin picture's backdrop, 1 the locked one; foot and strap cells add 2 the owned background
    // and 3 the locked background.
    std::vector<std::string> Sprites;

    void Awake() override;

    void UpdateState();
    void ShowImgRandom(float time);
    void hideImgRandom();

    const SkinKind& kind() const { return *kind_; }

  protected:
    BagItem(const SkinKind& kind, bool hasBackground) : kind_(&kind), hasBackground_(hasBackground) {}

  private:
    // Widgets and handlers once: the page's refresh can reach a cell before the cell has woken.
    void Bind();
    void getAllComponent();
    void addListener();
    void onValueChanged(bool on);
    void ShowSprite(std::size_t index);

    const SkinKind* kind_;
    bool hasBackground_;
    bool bound_ = false;
    engine::Handle<SkinPicture> picture_;
};

class SkinBagItem : public BagItem {
  public:
    SkinBagItem() : BagItem(kShoeKind, false) {}
};

class FootBagItem : public BagItem {
  public:
    FootBagItem() : BagItem(kFootKind, true) {}
};

class LineBagItem : public BagItem {
  public:
    LineBagItem() : BagItem(kLineKind, true) {}
};

}  // namespace stompwalk
