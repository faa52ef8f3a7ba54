#pragma once
// Private to engine/render.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/gl_api.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

// Text drawn once by SDL_ttf into white textures (the draw tints them), kept while they are used: a text
// that was not drawn for a while (a count that moved on) is dropped.
class TextCache {
  public:
    struct Entry {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        long lastUsed = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping); null when the
    // font is missing or the text is empty.
    const Entry* Get(const std::string& text, int pixelSize, int wrapWidth, long frame);
    // Drops the textures not used since `frame` - `keepFrames`.
    void Evict(long frame, long keepFrames);
    // Frees every texture (the GL context is about to go).
    void Release();
    std::size_t size() const { return entries_.size(); }

    // The font used when a text names none.
    static const char* DefaultFontPath();

  private:
    TTF_Font* Font(int pixelSize);

    std::map<std::tuple<std::string, int, int>, Entry> entries_;
    std::map<int, TTF_Font*> fonts_;
    bool ttfReady_ = false;
    bool warned_ = false;
};

}  // namespace engine::gl
