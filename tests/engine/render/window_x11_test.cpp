// The window on an X server without a window manager, where nobody grants SDL's fullscreen request. It
// needs such a server: ctest runs it under xvfb-run as window_fullscreen_without_window_manager, and it is
// skipped where there is no X display.
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/window.h"
#include "engine/render/x11_size.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

TEST(WindowOnX11, FullscreenWithoutAWindowManagerCoversTheDisplayAndGivesTheWindowBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (xvfb-run)";
    test::Headless h;
    std::string error;
    auto window = Window::Open(h.rt(), {.width = 180, .height = 320, .fullscreen = true}, error);
    if (!window) GTEST_SKIP() << "no window here: " << error;
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    int w = 0, hgt = 0;
    if (!ServerWindowSize(sdl, w, hgt)) GTEST_SKIP() << "not drawn through X11";
    SDL_Rect display{0, 0, 0, 0};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // The window's events for a while, as the game's loop polls them.
    auto pump = [&](Uint32 ms) {
        for (const Uint32 end = SDL_GetTicks() + ms; !SDL_TICKS_PASSED(SDL_GetTicks(), end); SDL_Delay(10))
            window->PollEvents();
    };
    auto serverSize = [&] {
        EXPECT_TRUE(ServerWindowSize(sdl, w, hgt));
        return std::to_string(w) + "x" + std::to_string(hgt);
    };
    const std::string full = std::to_string(display.w) + "x" + std::to_string(display.h);

    pump(900);
    EXPECT_EQ(serverSize(), full) << "opened fullscreen";
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->drawableSize(), Vector2(float(display.w), float(display.h)));

    window->SetFullscreen(false);
    pump(300);
    EXPECT_EQ(serverSize(), "180x320");
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->drawableSize(), Vector2(180.0f, 320.0f));

    // F11 again.
    window->SetFullscreen(true);
    pump(900);
    EXPECT_EQ(serverSize(), full);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->windowedSize(), Vector2(180.0f, 320.0f));
}

}  // namespace
