#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

struct WindowOptions {
    std::string title = "stompwalk";
    // Window points; 0 x 0 opens at the default size (FitWindow). A size too large for the display is
    // scaled down to fit, keeping its proportions.
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool resizable = true;
};

// A rectangle of window points on the desktop.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

// Where a window of `width` x `height` points opens on a display whose usable area (the desktop less its
// panels) is `usable`: 0 x 0 takes the largest portrait 9:16 size within 90 % of the usable height and
// width, which leaves room for the title bar; a size that does not fit the usable area is scaled down,
// keeping its proportions. Always centred on the area, so never off screen.
WindowRect FitWindow(WindowRect usable, int width, int height);

// The desktop window of a run: an SDL window with an OpenGL 3.3 core context, the run's GlRenderer drawing
// into it, and its mouse, touch and key events fed to the run's Input. One window per run.
class Window {
  public:
    // Opens the window; null, with `error` saying why, when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Open(Runtime& rt, const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the events that came in to the input layer, the close button as a close request
    // (Input::closeRequested). F11 and Alt+Enter toggle fullscreen here and do not reach the game. Returns
    // whether the close button was pressed since the last poll.
    bool PollEvents();
    // Shows the picture the last frame drew; a frame that drew nothing new (GlRenderer::drew) leaves the
    // picture on screen as it is.
    void Present();

    // Fullscreen on the window's display at the desktop's resolution, or back to the window it was.
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // The window's size in points (WindowOptions') while not fullscreen (before it went fullscreen, while
    // it is).
    Vector2 windowedSize() const;
    // Whether presenting waits for the display's refresh.
    bool vsync() const;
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
