#pragma once
#include <string>

struct SDL_Window;

namespace engine {

// The window's size as the X server has it, where SDL draws through X11: SDL's own figure is the size it
// asked for, which a desktop without a window manager never grants for fullscreen. False elsewhere.
bool ServerWindowSize(SDL_Window* window, int& width, int& height);

// The scale factor a desktop on X11 asks of its programs, where SDL leaves scaling to them: GDK_SCALE
// (`gdkScale`, null when not set), else the X resources' Xft.dpi over 96 (`resources`, the server's
// resource string). 1 when neither gives a factor from 1 to 4.
float DesktopScale(const char* gdkScale, const std::string& resources);

// DesktopScale of the X server SDL's video draws on; 1 when it does not draw through X11.
float X11DesktopScale();

}  // namespace engine
