#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "wardrobe/skin_kind.h"

namespace engine {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace stompwalk {

// A star skin's cell: a shoe skin earned one fragment per watched video. While locked, an overlay shows
// the fragments collected and needed over the video button.
class StarSkinBagItem : public engine::Component {
  public:
    engine::Handle<engine::Toggle> btn;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> imgNotUnlock;
    engine::Handle<engine::Button> btnUnlock;
    engine::Handle<engine::Text> txtCount;
    int ItemID = 0;
    SkinBagItemType ItemType = SkinBagItemType::NotUnlocked;

    void Awake() override;

    void UpdateState();
    void btnUnlock_OnClick();
    // The video's placement: "shoe_" and the skin's ID.
    std::string Placement() const;

  private:
    void Bind();
    void getAllComponent();
    void addListener();
    void OnFragment(bool watched);

    bool bound_ = false;
};

}  // namespace stompwalk
