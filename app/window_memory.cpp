/*
 * Turns the saved settings into the options a window opens with, then copies later changes of the
 * window back into them. Choose runs before the window exists; Follow compares each frame's state
 * with the last one noted. A change enters the settings at once, but SaveData waits until the
 * state has held still.
 */
#include "app/window_memory.h"

#include <string>

#include "core/game_manager.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace stompwalk {

engine::WindowOptions WindowMemory::Choose(int width, int height, bool fullscreen) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen;
    if (!remember_ || width > 0 || fullscreen) return options;
    const SettingData& s = GameManager::Instance().Setting;
    // Sizes from an edited or damaged file are left out; FitWindow still keeps the window on screen.
    if (s.WindowWidth >= 90 && s.WindowHeight >= 160 && s.WindowWidth <= 16384 && s.WindowHeight <= 16384) {
        options.width = s.WindowWidth;
        options.height = s.WindowHeight;
    }
    options.fullscreen = s.IsFullScreen;
    return options;
}

void WindowMemory::Follow(const engine::Window& window) {
    if (!remember_) return;
    const engine::Vector2 size = window.windowedSize();
    const State now{int(size.x), int(size.y), window.fullscreen()};
    const double t = rt_.time.unscaledTime;
    // The first call only notes the state the window opened in, so a size from the command line is
    // not taken for a change.
    if (!started_) {
        started_ = true;
        noted_ = now;
        return;
    }
    if (now != noted_) {
        noted_ = now;
        unsaved_ = true;
        changedAt_ = t;
        SettingData& s = GameManager::Instance().Setting;
        s.WindowWidth = now.w;
        s.WindowHeight = now.h;
        s.IsFullScreen = now.fullscreen;
        return;
    }
    // Each change restarts the wait: changes at 1.0 s and 1.3 s lead to one save, from 1.8 s on.
    if (unsaved_ && t - changedAt_ >= kSettleSeconds) {
        unsaved_ = false;
        GameManager::Instance().SaveData();
        engine::Log::Info("window remembered: " + std::to_string(now.w) + "x" + std::to_string(now.h) +
                          (now.fullscreen ? ", fullscreen" : ""));
    }
}

}  // namespace stompwalk
