#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

struct WindowOptions {
    std::string title = "stompwalk";
    // Window points; portrait, the canvas's 720 x 1280 at 9/16.
    int width = 405;
    int height = 720;
    bool resizable = true;
};

// The desktop window of a run: an SDL window with an OpenGL 3.3 core context, the run's GlRenderer drawing
// into it, and its mouse, touch and key events fed to the run's Input. One window per run.
class Window {
  public:
    // Opens the window; null, with `error` saying why, when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Open(Runtime& rt, const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the events that came in to the input layer. False once the player asked to close the window.
    bool PollEvents();
    // Shows the picture the last frame drew.
    void Present();
    // The picture the last frame drew, as a PNG; call it after the frame and before Present.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    // Window points (what the pointer reports) and the picture's pixels.
    Vector2 size() const;
    Vector2 drawableSize() const;

    struct Impl;

  private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
