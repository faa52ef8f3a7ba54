#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/page.h"
#include "engine/input/input.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/x11_size.h"

namespace engine {
namespace {

bool MapKey(SDL_Keycode code, Key& out) {
    if (code >= SDLK_a && code <= SDLK_z) {
        out = Key(int(Key::A) + (code - SDLK_a));
        return true;
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        out = Key(int(Key::Num0) + (code - SDLK_0));
        return true;
    }
    switch (code) {
        // A phone's back key and the desktop's Escape are the same key to the game.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            out = Key::Escape;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Return;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_BACKSPACE:
            out = Key::Backspace;
            return true;
        case SDLK_TAB:
            out = Key::Tab;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_F1:
            out = Key::F1;
            return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            out = Key::Shift;
            return true;
        default:
            return false;
    }
}

// A controller's buttons as keys: south confirms, east is the back key, the d-pad moves.
bool MapButton(Uint8 button, Key& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = Key::PadSouth;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = Key::Escape;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = Key::PadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = Key::PadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = Key::PadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = Key::PadRight;
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowRect FitWindow(WindowRect usable, int width, int height) {
    WindowRect r;
    const double areaW = std::max(usable.w, 1), areaH = std::max(usable.h, 1);
    double w = width, h = height;
    if (width <= 0 || height <= 0) {
        // Portrait 9:16, as large as 90 % of the area allows.
        h = std::floor(areaH * 0.9);
        w = h * 9.0 / 16.0;
        if (w > areaW * 0.9) {
            w = std::floor(areaW * 0.9);
            h = w * 16.0 / 9.0;
        }
    } else if (w > areaW || h > areaH) {
        const double scale = std::min(areaW / w, areaH / h);
        w *= scale;
        h *= scale;
    }
    r.w = std::max(1, int(std::floor(w + 0.5)));
    r.h = std::max(1, int(std::floor(h + 0.5)));
    r.w = std::min(r.w, int(areaW));
    r.h = std::min(r.h, int(areaH));
    r.x = usable.x + (int(areaW) - r.w) / 2;
    r.y = usable.y + (int(areaH) - r.h) / 2;
    return r;
}

struct Window::Impl {
    Runtime* rt = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool vsync = false;
    // The desktop's scale factor where SDL leaves it to the program (X11): window sizes given in points
    // are this many of SDL's units.
    float scale = 1.0f;
    // The size and place while not fullscreen.
    Vector2 windowed{0.0f};
    SDL_Point windowedAt{0, 0};
    // Fullscreen made by hand: without a window manager nobody grants SDL's request, so the window is
    // moved and sized over the display instead.
    bool covering = false;
    // When to look whether the fullscreen asked for was granted (SDL ticks; 0: nothing to look at).
    Uint32 checkFullscreenAt = 0;
    // The one finger that acts as the pointer, while it is down.
    bool fingerDown = false;
    // The page's drops taken so far.
    int pageDrops = 0;
    SDL_FingerID finger = 0;
    // The game controllers plugged in, by joystick instance.
    bool controllersStarted = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    ~Impl() {
        for (auto& [id, c] : controllers)
            SDL_GameControllerClose(c);
        if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            if (auto* renderer = rt ? rt->Find<GlRenderer>() : nullptr) renderer->Stop();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Vector2 Size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {float(w), float(h)};
    }

    void OnEvent(const SDL_Event& e, Input& input) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches come as finger events; SDL's copies of them as mouse events are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.WindowPointerDown({float(e.button.x), float(e.button.y)}, Size());
                else
                    input.WindowPointerUp({float(e.button.x), float(e.button.y)}, Size());
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                input.WindowPointerMove({float(e.motion.x), float(e.motion.y)}, Size());
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                OnFinger(e.tfinger, input);
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    input.WindowDrop(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_MOUSEWHEEL:
                input.WindowZoom(float(e.wheel.y));
                break;
            // Two fingers spreading (dDist > 0) or closing, in parts of the screen's diagonal: a tenth of it
            // counts as one notch of the wheel.
            case SDL_MULTIGESTURE:
                input.WindowZoom(e.mgesture.dDist * 10.0f);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode code = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                // The window's own keys.
                if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
                    // A page's fullscreen is the page's to ask for, while the key is being pressed: the
                    // browser grants it to no request made later, in a frame.
                    if (e.type == SDL_KEYDOWN && !e.key.repeat && !InPage()) SetFullscreen(!Fullscreen());
                    break;
                }
                Key key;
                if (e.key.repeat || !MapKey(code, key)) break;
                input.WindowKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_TEXTINPUT:
                input.WindowText(e.text.text);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                OnController(e.cdevice, input);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                Key key;
                if (MapButton(e.cbutton.button, key))
                    input.WindowKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    input.WindowStick(std::max(float(e.caxis.value) / 32767.0f, -1.0f));
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.ReleaseAll();
                        break;
                    // What was on screen may be gone: the next frame draws it again.
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (auto* renderer = rt->Find<GlRenderer>()) renderer->Invalidate();
                        if (!Fullscreen()) windowed = Size();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }

    bool Fullscreen() const { return covering || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

    void SetFullscreen(bool on) {
        if (on == Fullscreen() || InPage()) return;
        if (on) {
            windowed = Size();
            SDL_GetWindowPosition(window, &windowedAt.x, &windowedAt.y);
        }
        if (covering) {
            covering = false;
            SDL_SetWindowSize(window, int(windowed.x), int(windowed.y));
            SDL_SetWindowPosition(window, windowedAt.x, windowedAt.y);
        } else if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("window: fullscreen cannot be ") + (on ? "entered" : "left") + ": " +
                         SDL_GetError());
            return;
        }
        if (on) checkFullscreenAt = SDL_GetTicks() + 500;
        Log::Info(on ? "window: fullscreen" : "window: windowed");
        if (auto* renderer = rt->Find<GlRenderer>()) renderer->Invalidate();
    }

    // Half a second after a fullscreen request: SDL takes the window to be as large as the display once it
    // has asked, but only a window manager makes it so. Where none did, the window covers the display by
    // hand, or the picture would be drawn for a size the window does not have.
    void CheckFullscreen() {
        if (checkFullscreenAt == 0 || !SDL_TICKS_PASSED(SDL_GetTicks(), checkFullscreenAt)) return;
        checkFullscreenAt = 0;
        if (covering || !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
        int w = 0, h = 0;
        SDL_Rect display{0, 0, 0, 0};
        if (!ServerWindowSize(window, w, h) ||
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0 ||
            (w >= display.w && h >= display.h))
            return;
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        covering = true;
        Log::Info("window: no window manager made it fullscreen; it covers the display instead");
        if (auto* renderer = rt->Find<GlRenderer>()) renderer->Invalidate();
    }

    // Plugged in (a device index) or pulled out (an instance): a pad that goes lets go of what it held.
    void OnController(const SDL_ControllerDeviceEvent& d, Input& input) {
        if (d.type == SDL_CONTROLLERDEVICEADDED) {
            SDL_GameController* c = SDL_GameControllerOpen(d.which);
            if (!c) {
                Log::Warning(std::string("gamepad: cannot open a controller: ") + SDL_GetError());
                return;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (controllers.count(id)) {
                SDL_GameControllerClose(c);
                return;
            }
            controllers[id] = c;
            const char* name = SDL_GameControllerName(c);
            Log::Info(std::string("gamepad: \"") + (name ? name : "?") + "\" plugged in");
            return;
        }
        auto it = controllers.find(d.which);
        if (it == controllers.end()) return;
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
        input.ReleaseAll();
        Log::Info("gamepad: unplugged");
    }

    void OnFinger(const SDL_TouchFingerEvent& f, Input& input) {
        const Vector2 size = Size();
        const Vector2 pixel(f.x * size.x, f.y * size.y);
        if (f.type == SDL_FINGERDOWN) {
            if (fingerDown) return;
            fingerDown = true;
            finger = f.fingerId;
            input.WindowPointerDown(pixel, size);
            return;
        }
        if (!fingerDown || f.fingerId != finger) return;
        if (f.type == SDL_FINGERMOTION) {
            input.WindowPointerMove(pixel, size);
        } else {
            fingerDown = false;
            input.WindowPointerUp(pixel, size);
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(Runtime& rt, const WindowOptions& options, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->rt = &rt;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    impl->videoStarted = true;
    // SDL falls back to drawing off screen when no display answers; a player would see nothing. That
    // driver is only taken when asked for by name (SDL_VIDEODRIVER=offscreen, for a machine with no X).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display (DISPLAY and WAYLAND_DISPLAY lead nowhere)";
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // In a page: WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // RGBA like the scene's multisampled target, which WebGL copies onto the canvas only between equal
    // formats. Every pass leaves alpha at 1, so the page never shows through.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Game controllers come and go as events; one plugged in at the start comes as one too. A program
    // under node has no browser to ask for gamepads.
#ifdef __EMSCRIPTEN__
    const bool pads = InPage();
#else
    const bool pads = true;
#endif
    if (pads && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        impl->controllersStarted = true;
    else if (pads)
        Log::Info(std::string("gamepad: no game controllers (") + SDL_GetError() + ")");
    // On a display with a scale factor the window is sized in points and drawn in its pixels: the
    // renderer reads the drawable's size, the pointer stays in points. On X11, SDL's points are pixels, so
    // the sizes asked for are scaled here by the desktop's factor instead.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !InPage()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A page draws at the screen's own pixels (web/index.html caps their number), not at the CSS pixels of
    // its layout, which a phone's screen shows two or three times as large.
    if (InPage()) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        SDL_GetDisplayBounds(0, &usable);
    if (usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 1024};
    impl->scale = X11DesktopScale();
    auto scaled = [&impl](int points) { return int(std::lround(float(points) * impl->scale)); };
    const WindowRect place =
        FitWindow({usable.x, usable.y, usable.w, usable.h}, scaled(options.width), scaled(options.height));
    impl->window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->windowed = Vector2(float(place.w), float(place.h));
    impl->windowedAt = {place.x, place.y};
    if (options.fullscreen && !InPage()) impl->checkFullscreenAt = SDL_GetTicks() + 500;
    // Small enough for any corner of a desktop, large enough to read the canvas.
    if (options.resizable) SDL_SetWindowMinimumSize(impl->window, scaled(180), scaled(320));
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Presenting waits for the display where the driver can, so that a frame never tears; the loop still
    // paces itself at the game's frame rate, which also holds where it cannot.
    impl->vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    SDL_Window* sdlWindow = impl->window;
    const bool started = rt.Get<GlRenderer>().Start([sdlWindow] {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(sdlWindow, &w, &h);
        return Vector2(float(w), float(h));
    });
    if (!started) {
        error = "the renderer's shaders do not build on this OpenGL";
        return nullptr;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const Vector2 opened = impl->Size();
    Log::Info(
        "window " + std::to_string(int(opened.x)) + "x" + std::to_string(int(opened.y)) +
        (options.fullscreen ? " fullscreen" : "") +
        (impl->scale != 1.0f ? " at the desktop's scale " + std::to_string(impl->scale).substr(0, 4) : "") +
        " on a display of " + std::to_string(usable.w) + "x" + std::to_string(usable.h) + ", OpenGL " +
        (version ? version : "?") + " on " + (device ? device : "?") + " (" + SDL_GetCurrentVideoDriver() +
        (impl->vsync ? ", vsync" : "") + ")");
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PollEvents() {
    Input& input = impl_->rt->Get<Input>();
    bool close = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // The game decides: on a phone this is the back key.
            close = true;
            input.WindowCloseRequest();
        }
        impl_->OnEvent(e, input);
    }
    // A page's drops come through the page (index.html), not as SDL's events.
    for (const int drops = PageDrops(); impl_->pageDrops < drops;)
        input.WindowDrop(DroppedFile(++impl_->pageDrops));
    impl_->CheckFullscreen();
    return close;
}

void Window::Present() {
    const GlRenderer* renderer = impl_->rt->Find<GlRenderer>();
    if (renderer && !renderer->drew()) return;
    SDL_GL_SwapWindow(impl_->window);
}

void Window::SetFullscreen(bool on) {
    impl_->SetFullscreen(on);
}

bool Window::fullscreen() const {
    return impl_->Fullscreen();
}

Vector2 Window::windowedSize() const {
    return (impl_->Fullscreen() ? impl_->windowed : impl_->Size()) / impl_->scale;
}

bool Window::vsync() const {
    return impl_->vsync;
}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!impl_->rt->Get<GlRenderer>().ReadPixels(rgba, w, h)) {
        error = file.string() + ": the picture cannot be read back";
        return false;
    }
    return WritePng(file, w, h, rgba, error);
}

Vector2 Window::size() const {
    return impl_->Size();
}

Vector2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

}  // namespace engine
