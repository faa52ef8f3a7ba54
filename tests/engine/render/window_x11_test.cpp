// The window on an X server without a window manager, where nobody grants SDL's fullscreen request, and a
// game controller plugged into it. It needs such a server: ctest runs it under xvfb-run as
// window_fullscreen_without_window_manager, and it is skipped where there is no X display.
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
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

// SDL's virtual controller stands in for a pad: plugged in while the window is open, its stick and buttons
// reach the input layer, and pulling it out lets go of what it held.
TEST(WindowOnX11, AControllerPluggedInWalksWithItsStickAndPressesWithItsButtons) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (xvfb-run)";
    test::Headless h;
    std::string error;
    auto window = Window::Open(h.rt(), {.width = 180, .height = 320}, error);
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
