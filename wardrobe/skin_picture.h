#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace stompwalk {

// A cell's picture of its skin, drawn from the skin's own model (gameplay/skin_pictures), as an image
// below the cell's icon; a silhouette of the same picture hides a skin not yet owned.
class SkinPicture : public engine::Component {
  public:
    void SetSilhouette(bool on);
    bool silhouette() const { return silhouette_; }
    // The name the picture's image shows now.
    const std::string& shown() const;

    // Adds the picture of skin `id` of `itemType` to `icon`, `box` canvas units around its centre.
    static SkinPicture* Build(engine::GameObject* icon, int itemType, int id, engine::Vector2 box);

  private:
    engine::Handle<engine::Image> image_;
    std::string picture_, silhouette_name_;
    bool silhouette_ = false;
};

}  // namespace stompwalk
