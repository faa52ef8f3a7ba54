#pragma once
// What the bot reads of the panels on screen, and its finger on their widgets.
#include "core/ui_panel_type.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Input;
}  // namespace engine

namespace stompwalk::bot {

// The panel of `type` exists and is shown.
bool IsOpen(UIPanelType type);
// The object at `path` below the panel of `type`; null when either is missing.
engine::GameObject* Child(UIPanelType type, const char* path);
// Shown, with a button a tap would press.
bool Pressable(engine::GameObject* obj);
// A tap at the middle of the widget's rect, as a player's finger (nothing for an object without a rect).
void Tap(engine::Input& input, engine::GameObject* widget);

}  // namespace stompwalk::bot
