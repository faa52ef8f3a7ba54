/*
 * Finds panels by type and widgets by path, and presses a widget by injecting a touch through the
 * input layer rather than calling its button.
 */
#include "game/bot/panels.h"

#include "core/base_panel.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace stompwalk::bot {

bool IsOpen(UIPanelType type) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    return panel && panel->gameObject->activeInHierarchy();
}

engine::GameObject* Child(UIPanelType type, const char* path) {
    BasePanel* panel = UIManager::Instance().FindPanel(type);
    if (!panel) return nullptr;
    engine::Transform* t = panel->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

bool Pressable(engine::GameObject* obj) {
    // Null is accepted, so the result of Child can be passed straight in.
    if (!obj || !obj->activeInHierarchy()) return false;
    auto* button = obj->GetComponent<engine::Button>();
    return button && button->IsInteractable();
}

void Tap(engine::Input& input, engine::GameObject* widget) {
    auto* rect = widget->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Opposite corners average to the middle: (100, 200) and (300, 260) give a tap at (200, 230).
    const auto c = rect->GetWorldCorners();
    input.InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
}

}  // namespace stompwalk::bot
