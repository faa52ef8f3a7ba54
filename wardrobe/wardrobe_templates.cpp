/*
 * Builds the wardrobe panel in code: a card with a page of cells for shoes, feet, straps and star
 * skins, and a row of tabs that show one page at a time. BuildSkinBagPanel registers the looks
 * first, then makes the pages, and the tabs last, because each tab keeps a handle to its page's
 * controller. A SkinKind passed down the helpers decides a cell's picture, backgrounds and toggle
 * group. Child names such as "Image" or "btnUnlock" are lookup paths for the components, so a
 * renamed child must be renamed there too.
 */
#include "wardrobe/wardrobe_templates.h"

#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_builder.h"
#include "gameplay/walker_rig.h"
#include "ui/language_item.h"
#include "ui/level_loop_looks.h"
#include "wardrobe/bag_item.h"
#include "wardrobe/hot_panel_controller.h"
#include "wardrobe/lottery_panel.h"
#include "wardrobe/skin_bag_panel.h"
#include "wardrobe/skin_picture.h"
#include "wardrobe/skin_star_panel_controller.h"
#include "wardrobe/star_skin_bag_item.h"
#include "wardrobe/tab_button_controller.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// The skins of each page: the shoe page sells 0 to 8 (9 to 11 are the star skins), the foot and strap
// pages six each. Skin 0 of every kind is the one a new player owns.
constexpr int kShoeCells = 9;
constexpr int kFootCells = 6;
constexpr int kLineCells = 6;
constexpr int kStarSkins[] = {9, 10, 11};

constexpr const char* kLit = "UIWardrobeLit";
constexpr const char* kDark = "UIWardrobeDark";
constexpr const char* kOwnedBg = "UIWardrobeOwned";
constexpr const char* kLockedBg = "UIWardrobeLocked";

constexpr Vector4 kCardTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kTabOff{0.88f, 0.9f, 0.95f, 1.0f};
constexpr Vector4 kHighlight{1.0f, 0.78f, 0.1f, 1.0f};

// The language files' text of the star page's hint.
constexpr int kStarTipsText = 508;

constexpr float kCell = 124.0f;
constexpr float kCellGap = 10.0f;
// Larger than the icon's 106 units, yet 4 units short of the cell's edge on each side.
const Vector2 kPictureBox{116.0f, 116.0f};

void RegisterWardrobeSprites() {
    looks::RegisterSprites();
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    // The panel can be built more than once. The four sprites below are added together, so finding
    // the first one means that all are there.
    if (assets.HasSprite(kLit)) return;
    auto add = [&](const char* name, engine::SpriteShape shape, Vector4 color) {
        assets.Add(engine::Sprite{.name = name, .color = color, .shape = shape, .size = Vector2(1.0f)});
    };
    add(kLit, engine::SpriteShape::Circle, {1.0f, 0.97f, 0.86f, 1.0f});
    add(kDark, engine::SpriteShape::Circle, {0.8f, 0.82f, 0.88f, 1.0f});
    add(kOwnedBg, engine::SpriteShape::RoundedSquare, {0.86f, 0.95f, 1.0f, 1.0f});
    add(kLockedBg, engine::SpriteShape::RoundedSquare, {0.7f, 0.72f, 0.78f, 1.0f});
}

// What a page's cells show: shoes, feet or straps.
int ItemTypeOf(const SkinKind& kind) {
    // Kinds are told apart by address, so callers must pass the shared constants by reference; a
    // copy of kShoeKind would come out as Line.
    return &kind == &kShoeKind ? ItemType::Shoe : &kind == &kFootKind ? ItemType::Foot : ItemType::Line;
}

// A cell's toggle with its background, the chosen look (the toggle's checkmark) and the highlight.
engine::Toggle* MakeCellToggle(GameObject* parent, const std::string& name, Vector2 at, Vector2 size,
                               engine::ToggleGroup* group, const std::string& background) {
    engine::Toggle* toggle = ui::MakeToggle(parent, name, ui::kCenter, at, size, "", false, group);
    GameObject* cell = toggle->gameObject;
    // The background is used without a null check, so a toggle from MakeToggle must have this
    // child; the checkmark and the label may be absent.
    engine::Transform* bg = cell->transform->Find("Background");
    bg->gameObject->GetComponent<engine::Image>()->sprite = background;
    if (engine::Transform* mark = bg->Find("Checkmark")) {
        auto* image = mark->gameObject->GetComponent<engine::Image>();
        image->sprite = looks::kRounded;
        image->color = looks::kGreen;
        image->raycastTarget = false;
    }
    // Made inactive, so a new cell shows no highlight until something turns this object on.
    looks::Decor(bg->gameObject, "imgRandom", ui::kStretch, Vector2(0.0f), Vector2(-4.0f), looks::kRounded,
                 kHighlight)
        ->gameObject->SetActive(false);
    if (engine::Transform* label = cell->transform->Find("Label")) label->gameObject->SetActive(false);
    return toggle;
}

engine::Image* MakeIcon(GameObject* cell, Vector2 at, Vector2 size, const SkinKind& kind, int skin,
                        Vector2 box) {
    engine::Image* icon = looks::Decor(cell, "Image", ui::kCenter, at, size, kLit, ui::kWhite);
    // The picture is a child of the icon, so it follows when a star cell moves its icon to the
    // middle.
    SkinPicture::Build(icon->gameObject, ItemTypeOf(kind), skin, box);
    return icon;
}

template <class Cell>
void MakeBagCell(GameObject* items, engine::ToggleGroup* group, const SkinKind& kind, int skin, Vector2 at) {
    // Foot and strap cells start on the locked background and carry both backgrounds in Sprites,
    // at index 2 and 3 after the lit and dark icons. Shoe cells keep one background and have just
    // the first two entries.
    const bool withBg = &kind != &kShoeKind;
    engine::Toggle* toggle = MakeCellToggle(items, "Item" + std::to_string(skin), at, Vector2(kCell), group,
                                            withBg ? kLockedBg : kOwnedBg);
    MakeIcon(toggle->gameObject, Vector2(0.0f), Vector2(kCell - 18.0f), kind, skin, kPictureBox);
    auto* cell = toggle->gameObject->AddComponent<Cell>();
    cell->ItemID = skin;
    // Skin 0 starts as owned. The rest start in the state that takes part in a random unlock.
    cell->ItemType = skin == 0 ? SkinBagItemType::AreUnlocked : SkinBagItemType::CanNotUnlocked;
    cell->Sprites = {kLit, kDark};
    if (withBg) {
        cell->Sprites.push_back(kOwnedBg);
        cell->Sprites.push_back(kLockedBg);
    }
    // Marks the starting skin without raising the toggle's event, so building the page does not
    // count as the player choosing a shoe, foot or strap.
    if (skin == 0) toggle->SetIsOnWithoutNotify(true);
}

// Rows of up to five cells (three when there are six or fewer), each row centred.
Vector2 GridPlace(int index, int count, float top) {
    const int columns = count > 6 ? 5 : 3;
    const int row = index / columns;
    // The last row may be short, and its own length centres it. With 9 cells there are 5 columns,
    // so index 5 is row 1, column 0 in a row of 4: x is (0 - 1.5) * 134 = -201, and y is one step
    // of 134 below the top.
    const int inRow = std::min(columns, count - row * columns);
    const int column = index % columns;
    const float step = kCell + kCellGap;
    return {(static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * step,
            top - static_cast<float>(row) * step};
}

// The unlock button with its price and cover, and the video button for diamonds.
void MakePageButtons(GameObject* page) {
    engine::Button* unlock = looks::BigButton(page, "btnUnlock", {-165, -170}, {300, 104}, "", looks::kGreen);
    looks::Decor(unlock->gameObject, "imgDiamond", ui::kCenter, {-100, 0}, {48, 48}, looks::kDiamond,
                 looks::kCyan);
    looks::Label(unlock->gameObject, "txtValue", ui::kCenter, {24, 0}, {200, 90}, "0", 48, ui::kWhite);
    // Added after the diamond and the price so that it lies over both.
    looks::Decor(unlock->gameObject, "imgMask", ui::kStretch, Vector2(0.0f), Vector2(0.0f), looks::kRounded,
                 {0.45f, 0.47f, 0.55f, 0.85f});
    engine::Button* gold = looks::BigButton(page, "btnGetGold", {165, -170}, {300, 104}, "", looks::kOrange);
    // The quarter turn lays the triangle on its side as a play sign.
    looks::Decor(gold->gameObject, "imgVideo", ui::kCenter, {-106, 0}, {44, 44}, looks::kTriangle, ui::kWhite)
        ->transform->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    looks::Label(gold->gameObject, "txtGold", ui::kCenter, {24, 0}, {200, 90}, "+150", 48, ui::kWhite);
}

template <class Page, class Cell>
GameObject* MakeHotPage(GameObject* card, const std::string& name, const SkinKind& kind, int cells,
                        bool active) {
    // Moved down by 50 and shortened by 100, the page keeps the card's bottom edge and leaves the
    // top 100 units to the tabs.
    GameObject* page = ui::MakeRect(card, name, ui::kStretch, {0, -50}, {0, -100});
    GameObject* items = ui::MakeRect(page, "Items", ui::kCenter, {0, 60}, {680, 280});
    // The shoe and star pages share the worn shoe: the one without it shows no cell chosen, and its group
    // must not choose its first cell at start (that would put another shoe on).
    engine::ToggleGroup* group = ui::AddToggleGroup(items, &kind == &kShoeKind);
    // Half a step as the top puts two rows at y 67 and -67, even around the centre of Items. Five
    // cells take 5 * 124 + 4 * 10 = 660 units of its 680 width, so a sixth column would not fit.
    for (int i = 0; i < cells; ++i)
        MakeBagCell<Cell>(items, group, kind, i, GridPlace(i, cells, (kCell + kCellGap) * 0.5f));
    MakePageButtons(page);
    // The controller goes on after the cells and buttons, when the whole page below it exists.
    page->AddComponent<Page>();
    page->SetActive(active);
    return page;
}

// StarSkinBagItem finds its parts by the paths "Image", "imgNotUnlock", "imgNotUnlock/btnUnlock"
// and "imgNotUnlock/btnUnlock/txtCount", so the names and the nesting here must match them.
GameObject* MakeStarPage(GameObject* card) {
    GameObject* page = ui::MakeRect(card, "StarPage", ui::kStretch, {0, -50}, {0, -100});
    GameObject* items = ui::MakeRect(page, "Items", ui::kCenter, {0, 40}, {680, 300});
    engine::ToggleGroup* group = ui::AddToggleGroup(items, true);
    const Vector2 size{200.0f, 270.0f};
    int i = 0;
    for (int skin : kStarSkins) {
        // Gives x of -220, 0 and 220: cells 200 wide with gaps of 20. The 1.0 is the middle index
        // of three, so another number of star skins needs a new offset.
        const Vector2 at{(static_cast<float>(i++) - 1.0f) * 220.0f, 0.0f};
        engine::Toggle* toggle =
            MakeCellToggle(items, "Item" + std::to_string(skin), at, size, group, kOwnedBg);
        GameObject* obj = toggle->gameObject;
        // Locked, the picture sits above the video button; owned, it moves to the middle.
        engine::Image* icon = MakeIcon(obj, {0, 40}, {170, 150}, kShoeKind, skin, {170, 170});
        looks::Decor(icon->gameObject, "imgStar", ui::kTopRight, {6, 6}, {48, 48}, looks::kStar,
                     looks::kGold);
        // Comes after the icon so that it dims the picture. The video button and the count are its
        // children, so hiding this one object when the skin is owned removes them as well.
        engine::Image* cover = looks::Decor(obj, "imgNotUnlock", ui::kStretch, Vector2(0.0f), Vector2(-8.0f),
                                            looks::kRounded, {0.1f, 0.12f, 0.2f, 0.35f});
        engine::Button* video =
            looks::BigButton(cover->gameObject, "btnUnlock", {0, -80}, {170, 80}, "", looks::kOrange);
        looks::Decor(video->gameObject, "imgVideo", ui::kCenter, {-56, 0}, {36, 36}, looks::kTriangle,
                     ui::kWhite)
            ->transform->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
        // A placeholder: UpdateState writes the collected and needed fragments here, such as
        // "2/5", while the cell is NotUnlocked.
        looks::Label(video->gameObject, "txtCount", ui::kCenter, {16, 0}, {120, 70}, "0/0", 40, ui::kWhite);
        auto* cell = obj->AddComponent<StarSkinBagItem>();
        cell->ItemID = skin;
        cell->ItemType = SkinBagItemType::NotUnlocked;
    }
    Localize(
        looks::Label(page, "txtTips", ui::kCenter, {0, -196}, {640, 84}, "看视频收集星星, 集满即可获得", 32),
        kStarTipsText);
    page->AddComponent<SkinStarPanelController>();
    page->SetActive(false);
    return page;
}

void MakeTab(GameObject* tabs, engine::ToggleGroup* group, const std::string& name,
             const std::string& caption, int index, int textId, GameObject* page) {
    // Indexes 0 to 3 give x of -225, -75, 75 and 225. At 148 wide the tabs leave 2 units between
    // them and fill 598 of the row's 600.
    const Vector2 at{-225.0f + 150.0f * static_cast<float>(index), 0.0f};
    // The first tab starts on, which must agree with the page built active in BuildSkinBagPanel.
    engine::Toggle* toggle =
        ui::MakeToggle(tabs, name, ui::kCenter, at, {148, 76}, caption, index == 0, group);
    engine::Transform* bg = toggle->transform->Find("Background");
    auto* bgImage = bg->gameObject->GetComponent<engine::Image>();
    bgImage->sprite = looks::kRounded;
    bgImage->color = kTabOff;
    if (engine::Transform* mark = bg->Find("Checkmark")) {
        auto* image = mark->gameObject->GetComponent<engine::Image>();
        image->sprite = looks::kRounded;
        image->color = looks::kPink;
        image->raycastTarget = false;
    }
    if (engine::Transform* label = toggle->transform->Find("Label")) {
        auto* text = label->gameObject->GetComponent<engine::Text>();
        text->fontSize = 28;
        text->color = looks::kInk;
    }
    Localize(toggle, textId);
    // Looks the controller up by its base class, so one tab component serves every kind of page.
    // The page must already have its controller, or the tab would have nothing to show.
    toggle->gameObject->AddComponent<TabButtonController>()->TabPanel = page->GetComponent<TabPanel>();
}

}  // namespace

// The card covers the upper half below the top bar, so the walker's shoes stay in sight and show each
// choice at once; a clear cover over the rest keeps touches off the track.
std::unique_ptr<GameObject> BuildSkinBagPanel(const nlohmann::json&) {
    // Both registrations come before any element is made, since the images below refer to their
    // sprites by name.
    RegisterWalkerLooks(engine::Runtime::Current());
    RegisterWardrobeSprites();
    auto panel = ui::CreateRect("SkinBag", ui::kStretch);
    ui::AddImage(panel.get(), "", ui::kClear);
    GameObject* card =
        looks::Decor(panel.get(), "bg", ui::kTop, {0, -126}, {700, 600}, looks::kRounded, kCardTint)
            ->gameObject;

    // Only this page starts active, to go with the first tab; the other three wait hidden until
    // their tabs turn on.
    GameObject* shoe =
        MakeHotPage<SkinHotPanelController, SkinBagItem>(card, "ShoePage", kShoeKind, kShoeCells, true);
    GameObject* foot =
        MakeHotPage<FootHotPanelController, FootBagItem>(card, "FootPage", kFootKind, kFootCells, false);
    GameObject* line =
        MakeHotPage<LineHotPanelController, LineBagItem>(card, "LinePage", kLineKind, kLineCells, false);
    GameObject* star = MakeStarPage(card);

    // Shifted 40 to the left, the row ends at x 260 in a card whose right edge is at 350, which
    // leaves 90 units for the close button.
    GameObject* tabs = ui::MakeRect(card, "Tabs", ui::kTop, {-40, -16}, {600, 80});
    engine::ToggleGroup* group = ui::AddToggleGroup(tabs);
    MakeTab(tabs, group, "tabShoe", "鞋子", 0, 502, shoe);
    MakeTab(tabs, group, "tabFoot", "脚", 1, 503, foot);
    MakeTab(tabs, group, "tabLine", "鞋带", 2, 504, line);
    MakeTab(tabs, group, "tabStar", "星星皮肤", 3, 505, star);

    // On the card's corner, right of the tabs and clear of the top bar's settings button above.
    engine::Button* close =
        looks::BigButton(panel.get(), "btnClose", Vector2(0.0f), {64, 64}, "×", looks::kRed, 44);
    // Replaces the placement given to BigButton, anchoring the button to the panel's top right
    // corner instead. It is a child of the panel, not of the card, so moving the card means moving
    // this too.
    ui::SetLayout(close->gameObject, ui::kTopRight, {-18, -138}, {64, 64});
    close->gameObject->GetComponent<engine::Image>()->sprite = looks::kCircle;
    panel->AddComponent<SkinBagPanel>();
    return panel;
}

// Builds nothing yet: it stores each builder under the path by which its panel is requested. Those
// paths must stay the same as the ones used to open the panels.
void RegisterWardrobeTemplates(engine::Runtime& rt) {
    rt.templates.Register("UIPanel/SkinBagPanel", BuildSkinBagPanel);
    rt.templates.Register("UIPanel/LotteryPanel", BuildLotteryPanel);
}

}  // namespace stompwalk
