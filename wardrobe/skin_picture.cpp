/*
 * Puts a child image on a cell's icon and switches it between a skin's picture and its dark
 * silhouette. Build looks up both sprite names once, so a later switch swaps only the sprite name
 * and the tint.
 */
#include "wardrobe/skin_picture.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "gameplay/skin_pictures.h"

namespace stompwalk {

namespace {

constexpr engine::Vector4 kShadow{0.3f, 0.32f, 0.4f, 1.0f};
// shown() returns a reference, so its answer without an image must outlive the call.
const std::string kNone;

}  // namespace

SkinPicture* SkinPicture::Build(engine::GameObject* icon, int itemType, int id, engine::Vector2 box) {
    auto* picture = icon->AddComponent<SkinPicture>();
    picture->picture_ = SkinPictureName(itemType, id);
    picture->silhouette_name_ = SkinSilhouetteName(itemType, id);
    engine::Image* image = engine::ui::MakeImage(icon, "Picture", engine::ui::kCenter, engine::Vector2(0.0f),
                                                 box, picture->picture_, engine::Vector4(1.0f));
    // Lets touches reach the cell's toggle beneath the picture.
    image->raycastTarget = false;
    picture->image_ = image;
    return picture;
}

void SkinPicture::SetSilhouette(bool on) {
    silhouette_ = on;
    engine::Image* image = image_.get();
    if (!image) return;
    image->sprite = on ? silhouette_name_ : picture_;
    image->color = on ? kShadow : engine::Vector4(1.0f);
}

const std::string& SkinPicture::shown() const {
    const engine::Image* image = image_.get();
    return image ? image->sprite : kNone;
}

}  // namespace stompwalk
