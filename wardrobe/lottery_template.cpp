// The lottery's template: a card with the special prize in its title, a 3 × 3 grid of chests, the keys,
// and the "GET+3" and close buttons below.
#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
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

constexpr const char* kKeyHeld = "UIKeyHeld";
constexpr const char* kKeySpent = "UIKeySpent";
constexpr Vector4 kPurple{0.45f, 0.3f, 0.78f, 1.0f};
constexpr Vector4 kOpenBg{1.0f, 0.93f, 0.7f, 1.0f};
constexpr Vector4 kWood{0.62f, 0.36f, 0.16f, 1.0f};
constexpr Vector4 kDarkWood{0.45f, 0.24f, 0.1f, 1.0f};

// A sprite of one shape and colour, registered under `name` unless it is there already.
void Sprite(const std::string& name, engine::SpriteShape shape, Vector4 color,
            Vector4 detail = Vector4(0.0f)) {
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    if (assets.HasSprite(name)) return;
    assets.Add(engine::Sprite{
        .name = name, .color = color, .shape = shape, .size = Vector2(1.0f), .detailColor = detail});
}

// The prize pictures by LotteryData.IconID: 0 the diamonds, 1 to 3 the shoe skins 6 to 8, 4 and 5 the foot
// skins 4 and 5, 6 and 7 the strap skins 4 and 5, drawn from the skins' own models.
std::vector<std::string> PrizeIcons() {
    return {looks::kDiamond,
            SkinPictureName(ItemType::Shoe, 6),
            SkinPictureName(ItemType::Shoe, 7),
            SkinPictureName(ItemType::Shoe, 8),
            SkinPictureName(ItemType::Foot, 4),
            SkinPictureName(ItemType::Foot, 5),
            SkinPictureName(ItemType::Line, 4),
            SkinPictureName(ItemType::Line, 5)};
}

void BuildChest(GameObject* box, int index, Vector2 at, const std::vector<std::string>& icons) {
    GameObject* chest = ui::MakeRect(box, "Chest" + std::to_string(index), ui::kCenter, at, {180, 180});
    // The chest's own picture takes the tap; everything drawn on it lets the pointer through to it.
    ui::AddImage(chest, looks::kRounded, ui::kClear);
    ui::AddButton(chest);
    looks::Decor(chest, "imgbgUnLock", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded, kPurple);
    looks::Decor(chest, "imgbgLock", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded, kOpenBg);

    engine::Image* crate =
        looks::Decor(chest, "imgBox", ui::kCenter, {0, -12}, {136, 96}, looks::kRounded, kWood);
    looks::Decor(crate->gameObject, "lid", ui::kTop, {0, 34}, {148, 44}, looks::kRounded, kDarkWood);
    looks::Decor(crate->gameObject, "band", ui::kCenter, {0, 10}, {24, 140}, "", looks::kGold);
    looks::Decor(crate->gameObject, "lock", ui::kCenter, {0, 10}, {38, 38}, looks::kCircle, looks::kGold);

    GameObject* face = ui::MakeRect(chest, "item", ui::kCenter, Vector2(0.0f), {170, 170});
    GameObject* single = ui::MakeRect(face, "singleTips", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    looks::Decor(single, "icon", ui::kCenter, {0, 0}, {120, 120}, icons[1], ui::kWhite);
    GameObject* multi = ui::MakeRect(face, "multiTips", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    looks::Decor(multi, "icon", ui::kCenter, {0, 22}, {84, 84}, looks::kDiamond, looks::kCyan);
    engine::Text* value =
        looks::Label(multi, "txtValue", ui::kBottom, {0, 6}, {170, 56}, "0", 44, looks::kInk);
    value->alignment = engine::TextAnchor::MiddleCenter;

    GameObject* diamonds = ui::MakeRect(chest, "diamonds", ui::kCenter, Vector2(0.0f), Vector2(0.0f));
    for (int i = 0; i < 5; ++i)
        looks::Decor(diamonds, "diamond" + std::to_string(i), ui::kCenter, Vector2(0.0f), {40, 40},
                     looks::kDiamond, looks::kCyan);
    chest->AddComponent<LotteryItem>()->Icons = icons;
}

}  // namespace

std::unique_ptr<GameObject> BuildLotteryPanel(const nlohmann::json&) {
    looks::RegisterSprites();
    Sprite(kKeyHeld, engine::SpriteShape::Ring, looks::kGold, Vector4(0.0f));
    Sprite(kKeySpent, engine::SpriteShape::Ring, {0.5f, 0.52f, 0.58f, 0.7f}, Vector4(0.0f));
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
    engine::Image* iconBg =
        looks::Decor(title, "imgBg", ui::kRight, {-24, 0}, {140, 140}, looks::kCircle, ui::kWhite);
    looks::Decor(iconBg->gameObject, "imgIcon", ui::kCenter, Vector2(0.0f), {104, 104}, icons[1], ui::kWhite);

    int index = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            BuildChest(box, index++, {-210.0f + 210.0f * col, 110.0f - 210.0f * row}, icons);

    GameObject* keys = ui::MakeRect(panel.get(), "keys", ui::kCenter, {0, -450}, {360, 80});
    for (int i = 0; i < 3; ++i)
        looks::Decor(keys, "key" + std::to_string(i), ui::kCenter, {-100.0f + 100.0f * i, 0}, {64, 64},
                     kKeyHeld, ui::kWhite);

    engine::Button* get =
        looks::BigButton(panel.get(), "btnGet", {-170, -560}, {300, 100}, "GET+3", looks::kOrange);
    Localize(get, 702);
    get->gameObject->SetActive(false);
    engine::Button* close =
        looks::BigButton(panel.get(), "btnClose", {170, -560}, {300, 100}, "继续", looks::kGreen);
    Localize(close, 704);
    close->gameObject->SetActive(false);

    auto* lottery = panel->AddComponent<LotteryPanel>();
    lottery->Icons = icons;
    lottery->KeyIcons = {kKeyHeld, kKeySpent};
    return panel;
}

}  // namespace stompwalk
