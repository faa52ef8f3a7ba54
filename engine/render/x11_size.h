#pragma once

struct SDL_Window;

namespace engine {

// The window's size as the X server has it, where SDL draws through X11: SDL's own figure is the size it
// asked for, which a desktop without a window manager never grants for fullscreen. False elsewhere.
bool ServerWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace engine
