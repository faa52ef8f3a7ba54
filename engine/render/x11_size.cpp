/*
 * Asks the X server for two figures, a window's size and the desktop's scale factor. Both queries
 * find Xlib's functions at run time and fall back, to false or to 1, when SDL is not drawing
 * through X11 or a lookup fails. The parsing of the scale settings stands apart from the
 * connection that fetches them, so it needs no display.
 */
#include "engine/render/x11_size.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

namespace engine {

bool ServerWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the caller has filled in the version first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The library SDL loaded for its X11 driver; the game does not link it.
    using GetGeometry =
        Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    // RTLD_NOLOAD yields null instead of loading a second copy. The check above comes first, so
    // this one-time lookup happens when SDL already has an X11 window.
    static void* const x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    static const auto get = x11 ? reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry")) : nullptr;
    if (!get) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // Xlib returns 0 on failure; the caller's width and height then stay untouched.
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

float DesktopScale(const char* gdkScale, const std::string& resources) {
    // Gives 0 for text without a number or a result outside 1 to 4: "144" over 96 is 1.5, "72" is
    // 0.75 and so 0.
    auto factor = [](const char* text, float per) {
        char* end = nullptr;
        const float f = std::strtof(text, &end) / per;
        return end != text && f >= 1.0f && f <= 4.0f ? f : 0.0f;
    };
    if (gdkScale && *gdkScale)
        if (const float f = factor(gdkScale, 1.0f); f > 0.0f) return f;
    // One "name:\tvalue" a line.
    for (std::size_t at = 0; at < resources.size();) {
        // A last line without a newline ends at the string's size, which also ends the loop.
        const std::size_t end = std::min(resources.find('\n', at), resources.size());
        static constexpr char kDpi[] = "Xft.dpi:";
        if (resources.compare(at, std::strlen(kDpi), kDpi) == 0) {
            const std::string value = resources.substr(at + std::strlen(kDpi), end - at - std::strlen(kDpi));
            // The first match decides; max turns an unusable 0 into 1.
            return std::max(factor(value.c_str(), 96.0f), 1.0f);
        }
        at = end + 1;
    }
    return 1.0f;
}

float X11DesktopScale() {
    const char* gdk = std::getenv("GDK_SCALE");
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return 1.0f;
    // The library SDL loaded for its X11 driver, on a connection of our own: SDL's opens with its first
    // window, and the window's size depends on this.
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using ResourceString = char* (*)(Display*);
    static void* const x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return 1.0f;
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    const auto resources = reinterpret_cast<ResourceString>(dlsym(x11, "XResourceManagerString"));
    if (!open || !close || !resources) return 1.0f;
    Display* display = open(nullptr);
    if (!display) return 1.0f;
    const char* text = resources(display);
    // The string belongs to the connection, so it must be parsed before close.
    const float scale = DesktopScale(gdk, text ? text : "");
    close(display);
    return scale;
#else
    (void)gdk;
    return 1.0f;
#endif
}

}  // namespace engine
