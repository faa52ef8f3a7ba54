/*
 * Gives the game's screens their common look: it registers the icon sprites by name and builds
 * pictures, labels, buttons and backdrops from them. A screen's builder calls RegisterSprites
 * first and then passes the names to Decor or BigButton, which put them on images. The sprites
 * live in the current runtime's RenderAssets, so all screens share one set. The icon name
 * functions serve both registration and lookup, which keeps the two in step.
 */
#include "ui/level_loop_looks.h"

#include "core/game_data.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/picture.h"
#include "engine/render/render_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/skin_pictures.h"

namespace stompwalk::looks {

namespace ui = engine::ui;
using engine::Vector2;
using engine::Vector4;

namespace {

// Takes channels from 0 to 255 and returns an opaque colour. The float divisor matters: 60 becomes
// about 0.235, where integer division would give 0.
Vector4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

}  // namespace

// The index is not checked; only names for 0 up to kBlockIcons - 1 are registered below, so 2
// gives "UIBlock2".
std::string BlockIcon(int block) {
    return "UIBlock" + std::to_string(block);
}
// Shoe pictures take their names from the skin pictures and are not among the sprites that
// RegisterSprites adds.
std::string ShoeIcon(int skin) {
    return SkinPictureName(ItemType::Shoe, skin);
}
std::string ItemIcon(int icon) {
    return "UIItem" + std::to_string(icon);
}

std::string WardrobeIcon() {
    return ShoeIcon(0);
}

namespace {

// A gear seen a little from below and the side: a ring with eight square teeth, white and shaded.
engine::Picture Gear() {
    using engine::MeshShape;
    engine::Mesh gear{.name = "Gear"};
    // Turned by 90 degrees about X so that the ring stands upright in the XY plane, where the
    // teeth are placed.
    gear.parts.push_back(
        {.shape = MeshShape::Torus, .size = {1.5f, 0.42f, 1.5f}, .rotation = {90.0f, 0.0f, 0.0f}});
    for (int i = 0; i < 8; ++i) {
        // Teeth run clockwise from the top in steps of 45 degrees: i = 0 sits at (0, 0.84) and i =
        // 2 at (0.84, 0). The box turns by -a because a positive Z rotation is counterclockwise;
        // with +a the diagonal teeth would still fit, but only by their symmetry.
        const float a = float(i) * 45.0f;
        const float r = glm::radians(a);
        gear.parts.push_back({.shape = MeshShape::Box,
                              .size = {0.36f, 0.34f, 0.36f},
                              .offset = {0.84f * std::sin(r), 0.84f * std::cos(r), 0.0f},
                              .rotation = {0.0f, 0.0f, -a}});
    }
    std::vector<engine::PictureModel> models{
        {.mesh = std::make_shared<const engine::Mesh>(std::move(gear)),
         .material = engine::Material{.name = "Gear", .color = {0.98f, 0.98f, 0.98f, 1.0f}}}};
    return engine::DrawPicture(
        models, {.forward = {0.25f, -0.2f, 1.0f}, .width = 128, .height = 128, .margin = 0.04f});
}

}  // namespace

void RegisterSprites() {
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    // kRounded stands for the whole set, so every builder may call this and only the first call
    // does the work. A new sprite has to be added below this check.
    if (assets.HasSprite(kRounded)) return;
    const Vector4 white{1.0f};
    const Vector4 clear{0.0f};
    using engine::SpriteShape;
    auto add = [&](std::string name, SpriteShape shape, Vector4 color = Vector4(1.0f),
                   Vector4 detail = Vector4(0.0f)) {
        assets.Add(engine::Sprite{.name = std::move(name),
                                  .color = color,
                                  .shape = shape,
                                  .size = Vector2(1.0f),
                                  .detailColor = detail});
    };
    // The plain shapes are white, so the colour set on each image decides how they look.
    add(kRounded, SpriteShape::RoundedSquare);
    add(kCircle, SpriteShape::Circle);
    add(kStar, SpriteShape::Star);
    add(kDiamond, SpriteShape::Diamond);
    add(kHeart, SpriteShape::Heart);
    add(kRing, SpriteShape::Ring, white, clear);
    add(kTriangle, SpriteShape::Triangle);
    // Gear is handed over as a function and is not called here.
    assets.AddPicture(kGearIcon, Gear);

    // Shapes and colours are paired by index. A list shorter than kBlockIcons would still compile,
    // with the remaining entries zero-initialised.
    const SpriteShape blockShapes[kBlockIcons] = {SpriteShape::Star, SpriteShape::Heart, SpriteShape::Diamond,
                                                  SpriteShape::Face, SpriteShape::Circle};
    const Vector4 blockColors[kBlockIcons] = {Rgb(255, 196, 0), Rgb(255, 92, 138), Rgb(64, 196, 255),
                                              Rgb(124, 214, 90), Rgb(180, 120, 255)};
    for (int i = 0; i < kBlockIcons; ++i)
        add(BlockIcon(i), blockShapes[i], blockColors[i], Rgb(60, 40, 40));

    const SpriteShape itemShapes[kItemIcons] = {SpriteShape::Star,    SpriteShape::Heart,
                                                SpriteShape::Diamond, SpriteShape::Circle,
                                                SpriteShape::Face,    SpriteShape::Triangle};
    // Items reuse the block colours, and the remainder keeps the index in range: with five
    // colours, item 5 takes colour 0 again.
    for (int i = 0; i < kItemIcons; ++i)
        add(ItemIcon(i), itemShapes[i], blockColors[i % kBlockIcons], Rgb(60, 40, 40));
}

engine::Image* Decor(engine::GameObject* parent, const std::string& name, ui::Anchors anchors, Vector2 pos,
                     Vector2 size, const std::string& sprite, Vector4 color) {
    engine::Image* image = ui::MakeImage(parent, name, anchors, pos, size, sprite, color);
    // Decoration must not catch taps, or a picture lying over a button would block it.
    image->raycastTarget = false;
    return image;
}

void Outline(engine::Text* text) {
    text->outlineColor = kOutline;
    text->outlineWidth = 3.0f;
}

// The outline depends on an exact match with kWhite in all four components, so a slightly tinted
// or see-through white gets none.
engine::Text* Label(engine::GameObject* parent, const std::string& name, ui::Anchors anchors, Vector2 pos,
                    Vector2 size, const std::string& text, int fontSize, Vector4 color) {
    engine::Text* label = ui::MakeText(parent, name, anchors, pos, size, text, fontSize, color);
    // White words lie over the track, the sky or a bright button: an outline keeps them readable on all.
    if (color == ui::kWhite) Outline(label);
    return label;
}

// The position is counted from the parent's centre. The colour goes on the button's own image, and
// the caption is styled through the child named "Text", so a button without that child keeps its
// caption as made.
engine::Button* BigButton(engine::GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                          const std::string& caption, Vector4 color, int fontSize) {
    engine::Button* button = ui::MakeButton(parent, name, ui::kCenter, pos, size, caption, kRounded);
    button->gameObject->GetComponent<engine::Image>()->color = color;
    if (engine::Transform* t = button->transform->Find("Text")) {
        auto* text = t->gameObject->GetComponent<engine::Text>();
        text->color = ui::kWhite;
        text->fontSize = fontSize;
        Outline(text);
    }
    return button;
}

// The image goes on the panel object itself, not on a child, so the panel's children are drawn
// over it.
void Dimmer(engine::GameObject* panel) {
    ui::AddImage(panel, "", kDim);
}

}  // namespace stompwalk::looks
