#include "engine/render/window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_writer.h"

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
        default:
            return false;
    }
}

}  // namespace

struct Window::Impl {
    Runtime* rt = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    // The one finger that acts as the pointer, while it is down.
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    ~Impl() {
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
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key key;
                if (e.key.repeat || !MapKey(e.key.keysym.sym, key)) break;
                input.WindowKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_TEXTINPUT:
                input.WindowText(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
                break;
            default:
                break;
        }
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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The loop paces itself at the game's frame rate; waiting for the display as well would halve it.
    SDL_GL_SetSwapInterval(0);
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
    Log::Info("window " + std::to_string(options.width) + "x" + std::to_string(options.height) + ", OpenGL " +
              (version ? version : "?") + " on " + (device ? device : "?") + " (" +
              SDL_GetCurrentVideoDriver() + ")");
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PollEvents() {
    Input& input = impl_->rt->Get<Input>();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        impl_->OnEvent(e, input);
    }
    return open;
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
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
