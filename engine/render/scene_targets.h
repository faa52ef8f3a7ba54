#pragma once
// Private to engine/render: the off-screen targets of the scene pass, the sun's depth map and the
// multisampled picture that is resolved into the window's.
#include "engine/core/math.h"
#include "engine/render/gl_api.h"

namespace engine::gl {

// A square depth texture the sun renders into, read back with hardware comparison (linear: each lookup
// blends four texels).
class ShadowMap {
  public:
    bool Create(int size);
    void Destroy();
    bool ready() const { return fbo_ != 0; }
    int size() const { return size_; }
    GLuint texture() const { return texture_; }
    // Binds it as the target, cleared, with its viewport.
    void Begin() const;

  private:
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

// Colour and depth with `samples` per pixel, remade when the picture's size changes.
class MultisampleTarget {
  public:
    // False (and nothing bound) when the driver has no multisampling or the target cannot be made.
    bool Begin(int width, int height, int samples);
    // Resolves into the framebuffer `into` (0: the window's) and binds it.
    void Resolve(GLuint into) const;
    void Destroy();
    int samples() const { return samples_; }

  private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool failed_ = false;
};

// A single-sampled colour texture and depth, remade when the picture's size changes: the scene drawn
// into it is smoothed into the window's picture by the post pass; the whole picture kept between frames.
class PostTarget {
  public:
    // False (and nothing bound) when the driver cannot make it.
    bool Begin(int width, int height);
    void Destroy();
    GLuint framebuffer() const { return fbo_; }
    GLuint texture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

// The sun's view and projection: an orthographic box of half-width `radius` round `focus`, looking along
// `direction`, moved in whole texels of a map of `mapSize` so the shadows' edges hold still as it follows.
Matrix4 SunMatrix(Vector3 focus, Vector3 direction, float radius, int mapSize);

}  // namespace engine::gl
