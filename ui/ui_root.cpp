/*
 * Makes the canvas persistent, then settles the frame-rate panel once, on waking; IsShowFPS is not
 * read again here.
 */
#include "ui/ui_root.h"

#include "core/ui_manager.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void UIRoot::Awake() {
    engine::DontDestroyOnLoad(gameObject);
    if (IsShowFPS)
        UIManager::Instance().ShowPanel(UIPanelType::FPS, -1);
    else
        UIManager::Instance().HidePanel(UIPanelType::FPS);
}

}  // namespace stompwalk
