// The lottery's template: a card with the special prize in its title, a 3 × 3 grid of chests, the keys,
// and the "GET+3" and close buttons below.
#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/picture.h"
#include "engine/render/render_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/skin_pictures.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"
#include "wardrobe/lottery_item.h"
#include "wardrobe/lottery_panel.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;
using engine::Vector4;

namespace {

// BuildLotteryPanel registers the pictures under these names, and the images and KeyIcons refer to
// them by the same names.
constexpr const char* kKeyHeld = "UIKeyHeld";
constexpr const char* kKeySpent = "UIKeySpent";
constexpr Vector4 kPurple{0.45f, 0.3f, 0.78f, 1.0f};
constexpr Vector4 kOpenBg{1.0f, 0.93f, 0.7f, 1.0f};
constexpr Vector4 kWood{0.62f, 0.36f, 0.16f, 1.0f};
constexpr Vector4 kDarkWood{0.45f, 0.24f, 0.1f, 1.0f};
constexpr Vector4 kBrass{1.0f, 0.8f, 0.25f, 1.0f};
constexpr const char* kChestPicture = "UIChest";
constexpr const char* kLidPicture = "UIChestLid";

std::shared_ptr<const engine::Mesh> Model(std::vector<engine::MeshPart> parts) {
    return std::make_shared<const engine::Mesh>(engine::Mesh{.name = "Picture", .parts = std::move(parts)});
}

// Draws the parts as one model in a single colour, except for parts with ownColor, which keep
// their tint. The view runs along +Z and slopes down by 0.35 per unit, about 19 degrees, so the
// front of a model is its -Z side.
engine::Picture Draw(std::vector<engine::MeshPart> parts, Vector4 color, int width, int height) {
    const std::vector<engine::PictureModel> models{
        {.mesh = Model(std::move(parts)), .material = engine::Material{.name = "Picture", .color = color}}};
    return engine::DrawPicture(
        models, {.forward = {0.0f, -0.35f, 1.0f}, .width = width, .height = height, .margin = 0.03f});
}

// A wooden chest seen from the front and a little above: its body with brass corners and a lock, and its
// rounded lid apart, so that the lid can open.
engine::Picture ChestBody() {
    using engine::MeshShape;
    std::vector<engine::MeshPart> parts{{.shape = MeshShape::Box, .size = {3.0f, 1.8f, 1.8f}}};
    // The brass bands are 1.86 high and deep against the body's 1.8, so they stand 0.03 proud of
    // the wood instead of sharing its faces. Their outer edge, 1.45 + 0.11 = 1.56, likewise passes
    // the body's side at 1.5.
    for (float x : {-1.45f, 1.45f})
        parts.push_back({.shape = MeshShape::Box,
                         .size = {0.22f, 1.86f, 1.86f},
                         .offset = {x, 0.0f, 0.0f},
                         .tint = kBrass,
                         .ownColor = true});
    // The front of the body lies at z = -0.9. The plate reaches from -0.86 to -0.98, so it is sunk
    // into the wood and still shows; the dark keyhole at -1.0 sits in front of it.
    parts.push_back({.shape = MeshShape::Box,
                     .size = {0.5f, 0.6f, 0.12f},
                     .offset = {0.0f, 0.45f, -0.92f},
                     .tint = kBrass,
                     .ownColor = true});
    parts.push_back({.shape = MeshShape::Sphere,
                     .size = engine::Vector3(0.16f),
                     .offset = {0.0f, 0.42f, -1.0f},
                     .tint = kDarkWood,
                     .ownColor = true});
    // The size in pixels matches the imgBox rectangle in BuildChest, as the lid's 158 by 62
    // matches its own; change them together, or the picture is stretched.
    return Draw(std::move(parts), kWood, 150, 104);
}

engine::Picture ChestLid() {
    using engine::MeshShape;
    // The quarter turn about Z lays the cylinder on its side, so its length of 3.0 runs along X
    // and covers the body's width. The bands below repeat the body's x of 1.45, which keeps the
    // brass in line when the chest is shut.
    std::vector<engine::MeshPart> parts{
        {.shape = MeshShape::Cylinder, .size = {1.8f, 3.0f, 1.2f}, .rotation = {0.0f, 0.0f, 90.0f}}};
    for (float x : {-1.45f, 1.45f})
        parts.push_back({.shape = MeshShape::Cylinder,
                         .size = {1.86f, 0.22f, 1.26f},
                         .offset = {x, 0.0f, 0.0f},
                         .rotation = {0.0f, 0.0f, 90.0f},
                         .tint = kBrass,
                         .ownColor = true});
    return Draw(std::move(parts), kDarkWood * 1.25f, 158, 62);
}

// A brass key: a ring to hold, a shaft, two teeth.
engine::Picture Key() {
    using engine::MeshShape;
    // The ring ends at x = -1.1 + 0.6 = -0.5, just where the shaft begins (0.6 - 1.1), and the
    // whole key spans -1.7 to 1.7. The teeth start inside the shaft, so no gap shows. No part has
    // its own colour, so all take the brass passed to Draw.
    std::vector<engine::MeshPart> parts{
        {.shape = MeshShape::Torus,
         .size = {1.2f, 0.3f, 1.2f},
         .offset = {-1.1f, 0.0f, 0.0f},
         .rotation = {90.0f, 0.0f, 0.0f}},
        {.shape = MeshShape::Cylinder,
         .size = {0.26f, 2.2f, 0.26f},
         .offset = {0.6f, 0.0f, 0.0f},
         .rotation = {0.0f, 0.0f, 90.0f}},
        {.shape = MeshShape::Box, .size = {0.2f, 0.5f, 0.2f}, .offset = {1.35f, -0.3f, 0.0f}},
        {.shape = MeshShape::Box, .size = {0.2f, 0.36f, 0.2f}, .offset = {0.95f, -0.24f, 0.0f}}};
    return Draw(std::move(parts), kBrass, 96, 96);
}

// The prize pictures by LotteryData.IconID: 0 the diamonds, 1 to 3 the shoe skins 6 to 8, 4 and 5 the foot
// skins 4 and 5, 6 and 7 the strap skins 4 and 5, drawn from the skins' own models.
std::vector<std::string> PrizeIcons() {
    // The position in this list is the IconID, so a new picture goes at the end, where it does not
    // shift the others. The builders below use icons[1] as a first picture, which needs at least
    // two entries.
    return {looks::kDiamond,
            SkinPictureName(ItemType::Shoe, 6),
            SkinPictureName(ItemType::Shoe, 7),
            SkinPictureName(ItemType::Shoe, 8),
            SkinPictureName(ItemType::Foot, 4),
            SkinPictureName(ItemType::Foot, 5),
            SkinPictureName(ItemType::Line, 4),
            SkinPictureName(ItemType::Line, 5)};
}

// LotteryItem::getAllComponent finds the parts by these object names and their nesting, so a
// rename or a move here must be made there too. The order of creation also counts: the burst comes
// before the face it has to lie behind.
void BuildChest(GameObject* box, int index, Vector2 at, const std::vector<std::string>& icons) {
    GameObject* chest = ui::MakeRect(box, "Chest" + std::to_string(index), ui::kCenter, at, {180, 180});
    // The chest's own picture takes the tap; everything drawn on it lets the pointer through to it.
    ui::AddImage(chest, looks::kRounded, ui::kClear);
    ui::AddButton(chest);
    // Both backgrounds fill the chest; InitLotteryData and TurnOver show one of them at a time.
    looks::Decor(chest, "imgbgUnLock", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded, kPurple);
    looks::Decor(chest, "imgbgLock", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded, kOpenBg);

    // Behind the prize: a burst of light when the chest opens.
    looks::Decor(chest, "burst", ui::kCenter, Vector2(0.0f), {200, 200}, looks::kStar, looks::kGold)
        ->gameObject->SetActive(false);
    engine::Image* crate =
        looks::Decor(chest, "imgBox", ui::kCenter, {0, -22}, {150, 104}, kChestPicture, ui::kWhite);
    // As a child of the box, the lid shakes and disappears with it. Its place here is the rest
    // position that LotteryItem stores in Awake.
    looks::Decor(crate->gameObject, "lid", ui::kTop, {0, 40}, {158, 62}, kLidPicture, ui::kWhite);

    GameObject* face = ui::MakeRect(chest, "item", ui::kCenter, Vector2(0.0f), {170, 170});
    GameObject* single = ui::MakeRect(face, "singleTips", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    // A first picture only: ShowSpecial replaces it with the prize's. The diamond icon below
    // stays, as ShowDiamonds changes just the number.
    looks::Decor(single, "icon", ui::kCenter, {0, 0}, {120, 120}, icons[1], ui::kWhite);
    GameObject* multi = ui::MakeRect(face, "multiTips", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    looks::Decor(multi, "icon", ui::kCenter, {0, 22}, {84, 84}, looks::kDiamond, looks::kCyan);
    engine::Text* value =
        looks::Label(multi, "txtValue", ui::kBottom, {0, 6}, {170, 56}, "0", 44, looks::kInk);
    value->alignment = engine::TextAnchor::MiddleCenter;

    // LotteryItem takes every image under this object as a flying diamond, so nothing else may be
    // drawn in it. It has no size, and the diamonds rest at its centre.
    GameObject* diamonds = ui::MakeRect(chest, "diamonds", ui::kCenter, Vector2(0.0f), Vector2(0.0f));
    for (int i = 0; i < 5; ++i)
        looks::Decor(diamonds, "diamond" + std::to_string(i), ui::kCenter, Vector2(0.0f), {40, 40},
                     looks::kDiamond, looks::kCyan);
    // Added after the children, so that they exist when its Awake looks them up.
    chest->AddComponent<LotteryItem>()->Icons = icons;
}

}  // namespace

// Builds the whole tree in code without reading the given fields, and hands its ownership to the
// caller.
std::unique_ptr<GameObject> BuildLotteryPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    // The held key stands for all four pictures: once it is registered, a later build skips the
    // whole group. A picture added for the lottery belongs inside this test.
    if (!assets.HasPicture(kKeyHeld)) {
        assets.AddPicture(kKeyHeld, Key);
        // A key spent is the same key in grey (the images' colour).
        assets.AddSilhouette(kKeySpent, kKeyHeld);
        assets.AddPicture(kChestPicture, ChestBody);
        assets.AddPicture(kLidPicture, ChestLid);
    }
    const std::vector<std::string> icons = PrizeIcons();

    auto panel = ui::CreateRect("Lottery", ui::kStretch);
    looks::Dimmer(panel.get());
    GameObject* box = ui::MakeRect(panel.get(), "LotteryBox", ui::kCenter, {0, 70}, {680, 900});
    looks::Decor(box, "bg", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded, looks::kCard);

    GameObject* title = ui::MakeRect(box, "title", ui::kTop, {0, -20}, {640, 170});
    looks::Decor(title, "bar", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded, kPurple);
    engine::Text* heading =
        looks::Label(title, "txtTitle", ui::kLeft, {30, 20}, {440, 70}, "用钥匙打开宝箱", 40, ui::kWhite);
    heading->alignment = engine::TextAnchor::MiddleLeft;
    Localize(heading, 701);
    engine::Text* tips =
        looks::Label(title, "txtTips", ui::kLeft, {30, -36}, {440, 50}, "有机会获得大奖", 28, looks::kGold);
    tips->alignment = engine::TextAnchor::MiddleLeft;
    Localize(tips, 703);
    // The title, imgBg and imgIcon form the path by which LotteryPanel finds the special prize's
    // picture; OnEnter then sets its sprite.
    engine::Image* iconBg =
        looks::Decor(title, "imgBg", ui::kRight, {-24, 0}, {140, 140}, looks::kCircle, ui::kWhite);
    looks::Decor(iconBg->gameObject, "imgIcon", ui::kCenter, Vector2(0.0f), {104, 104}, icons[1], ui::kWhite);

    // The step of 210 leaves 30 between chests of 180. Index 0 lands at (-210, 110), index 4 at
    // (0, -100) and index 8 at (210, -310).
    int index = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            BuildChest(box, index++, {-210.0f + 210.0f * col, 110.0f - 210.0f * row}, icons);

    // UpdateKeyState treats each image under this object as a key, in order, so a background for
    // the row must go elsewhere.
    GameObject* keys = ui::MakeRect(panel.get(), "keys", ui::kCenter, {0, -450}, {360, 80});
    for (int i = 0; i < 3; ++i)
        looks::Decor(keys, "key" + std::to_string(i), ui::kCenter, {-100.0f + 100.0f * i, 0}, {64, 64},
                     kKeyHeld, ui::kWhite);

    engine::Button* get =
        looks::BigButton(panel.get(), "btnGet", {-170, -560}, {300, 100}, "GET+3", looks::kOrange);
    Localize(get, 702);
    // Both buttons start hidden; UpdateKeyState shows them when the keys and chests left call for
    // it.
    get->gameObject->SetActive(false);
    engine::Button* close =
        looks::BigButton(panel.get(), "btnClose", {170, -560}, {300, 100}, "继续", looks::kGreen);
    Localize(close, 704);
    close->gameObject->SetActive(false);

    auto* lottery = panel->AddComponent<LotteryPanel>();
    // The title and the chests share one list, so an IconID means the same picture in both.
    lottery->Icons = icons;
    lottery->KeyIcons = {kKeyHeld, kKeySpent};
    return panel;
}

}  // namespace stompwalk
