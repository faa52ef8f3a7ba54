/*
 * Draws each distinct text, pixel size and wrap width once with SDL_ttf into a GL texture, and
 * returns the stored entry on later calls. Get looks in the entries first, and on a miss opens the
 * font for that size, renders, uploads and stores. The frame number passed to Get is what Evict
 * later judges age by. Creating and deleting textures needs the GL context current, so Release has
 * to run before the context goes.
 */
#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/page.h"

namespace engine::gl {

TextCache::TextCache() {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("the font library does not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
    Release();
    // Fonts are closed while the library is still up, before TTF_Quit.
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

const char* TextCache::DefaultFontPath() {
#ifdef __EMSCRIPTEN__
    // The page's own copy, cut down to the game's characters (scripts/web-font); under node the machine's.
    if (InPage()) return "/fonts/stompwalk.ttf";
#endif
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

TTF_Font* TextCache::Font(int pixelSize) {
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    // A failed open is not stored, so the next call for this size tries again; `warned_` keeps the
    // log to one message.
    TTF_Font* font = ttfReady_ ? TTF_OpenFont(DefaultFontPath(), pixelSize) : nullptr;
    if (!font && !warned_) {
        warned_ = true;
        Log::Error(std::string("no font at ") + DefaultFontPath() +
                   " (install fonts-wqy-microhei): texts are not drawn");
    }
    if (font) fonts_[pixelSize] = font;
    return font;
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, long frame) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    auto key = std::make_tuple(text, pixelSize, wrapWidth);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame;
        // Map nodes stay where they are on insertion, so the pointer holds until Evict or Release
        // erases its entry.
        return &it->second;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(std::max(0, wrapWidth)));
    if (!rendered) return nullptr;
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order
    // glTexImage2D is told below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    Entry e{.width = rgba->w, .height = rgba->h, .lastUsed = frame};
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    // There are no mipmaps, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // SDL may pad its rows: a pitch of 416 bytes is a row of 104 pixels, even where the picture is
    // 101 wide.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    // Rows go top first, as SDL lays them out; the draw's texture coordinates put the top row at the top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // This is state of the whole context; left set, it would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    return &entries_.emplace(std::move(key), e).first->second;
}

void TextCache::Evict(long frame, long keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With `keepFrames` 60 at frame 100, an entry last used at 40 stays and one from 39 goes.
        if (frame - it->second.lastUsed > keepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The fonts stay open, so Get can fill the cache again.
void TextCache::Release() {
    for (auto& [key, e] : entries_)
        glDeleteTextures(1, &e.texture);
    entries_.clear();
}

}  // namespace engine::gl
