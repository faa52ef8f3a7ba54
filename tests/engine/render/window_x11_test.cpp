// The window on an X server without a window manager, where nobody grants SDL's fullscreen request, a
// game controller plugged into it, and a desktop scale factor. It needs such a server: ctest runs it under
// xvfb-run as window_fullscreen_without_window_manager and window_desktop_scale, and it is skipped where
// there is no X display.
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#ifndef __EMSCRIPTEN__
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "engine/input/input.h"
#include "engine/render/window.h"
#include "engine/render/x11_size.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

TEST(DesktopScale, ComesFromGdkScaleElseFromTheResourcesXftDpi) {
    const struct {
        const char* gdk;
        const char* resources;
        float scale;
    } cases[] = {
        {nullptr, "", 1.0f},
        {nullptr, "Xft.dpi:\t192\n", 2.0f},
        {nullptr, "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5f},
        {nullptr, "Xft.dpi:\t120", 1.25f},
        {nullptr, "Xft.dpi:\t96\n", 1.0f},
        // Below the design size, beyond any display, or no number: not a factor.
        {nullptr, "Xft.dpi:\t72\n", 1.0f},
        {nullptr, "Xft.dpi:\t960\n", 1.0f},
        {nullptr, "Xft.dpi:\thigh\n", 1.0f},
        {nullptr, "Xft.dpis:\t192\nmy.Xft.dpi:\t192\n", 1.0f},
        {"2", "Xft.dpi:\t144\n", 2.0f},
        {"1", "Xft.dpi:\t192\n", 1.0f},
        {"", "Xft.dpi:\t144\n", 1.5f},
        {"two", "Xft.dpi:\t144\n", 1.5f},
        {"9", "", 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DesktopScale(c.gdk, c.resources), c.scale)
            << "GDK_SCALE " << (c.gdk ? c.gdk : "unset") << ", resources \"" << c.resources << "\"";
}

#ifndef __EMSCRIPTEN__
// On X11 SDL's window sizes are pixels: the window is opened at the desktop's scale of the points asked
// for (which the texts follow, as the canvas fills the window), and its size is remembered in points.
TEST(WindowOnX11, ADesktopScaleFactorSizesTheWindowInPoints) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (xvfb-run)";
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // What a desktop set to twice the size puts in the server's resources.
    const std::string resources = "Xft.dpi:\t192\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.c_str()), int(resources.size()));
    XSync(x, False);
    auto open = [](test::Headless& h) {
        std::string error;
        auto window = engine::Window::Open(h.rt(), {.width = 200, .height = 360}, error);
        EXPECT_TRUE(window) << error;
        return window;
    };
    {
        test::Headless h;
        auto window = open(h);
        if (!window) return;
        int w = 0, hgt = 0;
        if (!ServerWindowSize(SDL_GL_GetCurrentWindow(), w, hgt)) GTEST_SKIP() << "not drawn through X11";
        EXPECT_EQ(w, 400);
        EXPECT_EQ(hgt, 720);
        EXPECT_EQ(window->drawableSize(), Vector2(400.0f, 720.0f));
        EXPECT_EQ(window->windowedSize(), Vector2(200.0f, 360.0f));
    }
    // GDK_SCALE says otherwise for this program.
    setenv("GDK_SCALE", "1", 1);
    {
        test::Headless h;
        auto window = open(h);
        if (window) {
            EXPECT_EQ(window->drawableSize(), Vector2(200.0f, 360.0f));
        }
    }
    unsetenv("GDK_SCALE");
    XDeleteProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER);
    XCloseDisplay(x);
}
#endif

TEST(WindowOnX11, FullscreenWithoutAWindowManagerCoversTheDisplayAndGivesTheWindowBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (xvfb-run)";
    test::Headless h;
    std::string error;
    auto window = engine::Window::Open(h.rt(), {.width = 180, .height = 320, .fullscreen = true}, error);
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

// SDL's virtual controller stands in for a pad: plugged in while the window is open, its stick and buttons
// reach the input layer, and pulling it out lets go of what it held.
TEST(WindowOnX11, AControllerPluggedInWalksWithItsStickAndPressesWithItsButtons) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (xvfb-run)";
    test::Headless h;
    std::string error;
    auto window = engine::Window::Open(h.rt(), {.width = 180, .height = 320}, error);
    if (!window) GTEST_SKIP() << "no window here: " << error;
    Input& input = h.input();
    auto frame = [&] {
        for (int i = 0; i < 5; ++i) {
            window->PollEvents();
            SDL_Delay(5);
        }
        input.OnPhase(FramePhase::Input);
    };
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual controllers here: " << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    frame();

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    frame();
    EXPECT_FLOAT_EQ(input.stickX(), 1.0f);
    EXPECT_FLOAT_EQ(input.walkAxis(), 1.0f);
    EXPECT_TRUE(input.GetKeyDown(Key::PadSouth));
    EXPECT_TRUE(input.GetKey(Key::PadDown));

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -8000);
    frame();
    EXPECT_TRUE(input.GetKeyUp(Key::PadSouth));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape)) << "east is the back key";
    EXPECT_EQ(input.walkAxis(), 0.0f) << "a stick near its rest does not walk";

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    frame();
    EXPECT_FLOAT_EQ(input.walkAxis(), -1.0f);
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    frame();
    frame();
    EXPECT_EQ(input.stickX(), 0.0f) << "unplugged, it walks no more";
    EXPECT_FALSE(input.GetKey(Key::PadDown));
    EXPECT_FALSE(input.GetKey(Key::Escape));
}

}  // namespace
