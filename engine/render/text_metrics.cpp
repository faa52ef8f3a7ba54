#include "engine/render/text_metrics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>

#include "engine/core/log.h"
#include "engine/render/text_cache.h"

namespace engine {

namespace {

// The fonts by size, open until the process ends: a check measures a few hundred texts in a handful of
// sizes.
class Fonts {
  public:
    Fonts() : ready_(TTF_WasInit() > 0 || TTF_Init() == 0) {}
    ~Fonts() {
        for (auto& [size, font] : fonts_)
            TTF_CloseFont(font);
        if (ready_) TTF_Quit();
    }
    TTF_Font* Get(int pixelSize) {
        if (!ready_) return nullptr;
        if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(gl::TextCache::DefaultFontPath(), pixelSize);
        if (!font) {
            if (!warned_) Log::Error(std::string("no font at ") + gl::TextCache::DefaultFontPath());
            warned_ = true;
            return nullptr;
        }
        return fonts_[pixelSize] = font;
    }

  private:
    bool ready_;
    bool warned_ = false;
    std::map<int, TTF_Font*> fonts_;
};

TTF_Font* FontOfSize(int pixelSize) {
    static Fonts fonts;
    return fonts.Get(pixelSize);
}

}  // namespace

std::optional<TextExtent> MeasureText(const std::string& text, int pixelSize, int wrapWidth) {
    if (text.empty() || pixelSize <= 0) return std::nullopt;
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) return std::nullopt;
    // The very call the renderer draws with, so that the lines break where they break on screen.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* picture = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(wrapWidth));
    if (!picture) return std::nullopt;
    const int skip = TTF_FontLineSkip(font);
    TextExtent extent{
        .width = picture->w, .height = picture->h, .lines = skip > 0 ? (picture->h + skip / 2) / skip : 1};
    SDL_FreeSurface(picture);
    return extent;
}

std::optional<int> MeasureLine(const std::string& text, int pixelSize) {
    if (text.empty()) return 0;
    TTF_Font* font = pixelSize > 0 ? FontOfSize(pixelSize) : nullptr;
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return std::nullopt;
    return w;
}

}  // namespace engine
