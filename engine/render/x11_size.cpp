/*
 * Asks the X server itself for a window's size, through the Xlib copy already in the process, and
 * returns false with the outputs untouched where that cannot be done.
 */
#include "engine/render/x11_size.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

namespace engine {

bool ServerWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version to learn the struct's layout, so it must be filled
    // in first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The library SDL loaded for its X11 driver; the game does not link it.
    using GetGeometry =
        Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    // RTLD_NOLOAD finds only a copy that is already loaded; being static, the first result, even
    // null, is kept.
    static void* const x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    static const auto get = x11 ? reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry")) : nullptr;
    if (!get) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!get(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth))
        return false;
    width = int(w);
    height = int(h);
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace engine
