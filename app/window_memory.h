#pragma once
#include "engine/render/window.h"

namespace engine {
class Runtime;
}

namespace stompwalk {

// The window as the player leaves it, kept in the settings record (WindowWidth, WindowHeight,
// IsFullScreen) from one run to the next. What the command line asks for wins for that run; only changes
// made in the window (resizing it, toggling fullscreen) are remembered, and saved once they have held for
// kSettleSeconds (a drag of the window's edge is many sizes), or when the game quits.
class WindowMemory {
  public:
    static constexpr double kSettleSeconds = 0.5;

    // `remember` false (screenshots) neither reads nor writes the record.
    WindowMemory(engine::Runtime& rt, bool remember) : rt_(rt), remember_(remember) {}

    // The window to open: the command line's size or fullscreen, else the remembered one, else the default.
    engine::WindowOptions Choose(int width, int height, bool fullscreen);
    // After each frame.
    void Follow(const engine::Window& window);

  private:
    struct State {
        int w = 0, h = 0;
        bool fullscreen = false;
        bool operator==(const State&) const = default;
    };

    engine::Runtime& rt_;
    bool remember_;
    bool started_ = false;
    State noted_;
    bool unsaved_ = false;
    double changedAt_ = 0.0;
};

}  // namespace stompwalk
