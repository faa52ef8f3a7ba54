#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_builder.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace stompwalk::looks {

// The palette and the shapes of the level panels (menu, HUD, top bar, result screens, popups): bright
// colours on white cards, big rounded buttons.
inline constexpr engine::Vector4 kDim{0.05f, 0.07f, 0.15f, 0.72f};
inline constexpr engine::Vector4 kCard{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vector4 kInk{0.18f, 0.2f, 0.3f, 1.0f};
inline constexpr engine::Vector4 kGreen{0.3f, 0.82f, 0.35f, 1.0f};
inline constexpr engine::Vector4 kOrange{1.0f, 0.6f, 0.12f, 1.0f};
inline constexpr engine::Vector4 kBlue{0.25f, 0.6f, 1.0f, 1.0f};
inline constexpr engine::Vector4 kPink{1.0f, 0.38f, 0.55f, 1.0f};
inline constexpr engine::Vector4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
inline constexpr engine::Vector4 kGrey{0.72f, 0.74f, 0.8f, 1.0f};
inline constexpr engine::Vector4 kRed{0.95f, 0.22f, 0.25f, 1.0f};
inline constexpr engine::Vector4 kCyan{0.3f, 0.85f, 0.95f, 1.0f};

// White shapes tinted by the image's colour.
inline constexpr const char* kRounded = "UIRounded";
inline constexpr const char* kCircle = "UICircle";
inline constexpr const char* kStar = "UIStar";
inline constexpr const char* kDiamond = "UIDiamond";
inline constexpr const char* kHeart = "UIHeart";
inline constexpr const char* kRing = "UIRing";
inline constexpr const char* kTriangle = "UITriangle";

// The main menu's block icons: one per block of five levels (the fifth is the wrap-around spare).
inline constexpr int kBlockIcons = 5;
std::string BlockIcon(int block);
// The shoe skins' icons, by skin ID (0 to 11), in the colours of the walker's shoes.
inline constexpr int kShoeIcons = 12;
std::string ShoeIcon(int skin);
// The level prize pictures of the new-item popup, by LevelData.IconID.
inline constexpr int kItemIcons = 6;
std::string ItemIcon(int icon);

// Icons drawn from small models, as the skins' pictures are: the settings gear, the wardrobe's shoe.
inline constexpr const char* kGearIcon = "UIGear";
std::string WardrobeIcon();

// Registers the sprites above with the run's render assets (once per run).
void RegisterSprites();

// The outline every white label and button caption gets.
inline constexpr engine::Vector4 kOutline{0.1f, 0.12f, 0.25f, 0.55f};
void Outline(engine::Text* text);

// A decorative image or text that lets the pointer through to what lies behind it.
engine::Image* Decor(engine::GameObject* parent, const std::string& name, engine::ui::Anchors anchors,
                     engine::Vector2 pos, engine::Vector2 size, const std::string& sprite,
                     engine::Vector4 color);
engine::Text* Label(engine::GameObject* parent, const std::string& name, engine::ui::Anchors anchors,
                    engine::Vector2 pos, engine::Vector2 size, const std::string& text, int fontSize,
                    engine::Vector4 color = kInk);
// A big rounded button of one colour with a white caption.
engine::Button* BigButton(engine::GameObject* parent, const std::string& name, engine::Vector2 pos,
                          engine::Vector2 size, const std::string& caption, engine::Vector4 color,
                          int fontSize = 44);
// A full-screen dimmer that also keeps touches off the track behind a result screen.
void Dimmer(engine::GameObject* panel);

}  // namespace stompwalk::looks
