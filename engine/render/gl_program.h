#pragma once
// Private to engine/render.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_api.h"

namespace engine::gl {

// A linked shader program; 0 when it failed to build (the reason goes to the log).
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what);

// The device that draws: GL_RENDERER, or in a browser the device behind WebGL where the browser says
// (WebGL's own GL_RENDERER names only the browser).
std::string DeviceName();
// Whether `device` rasterizes in software (Mesa's llvmpipe and softpipe, SwiftShader).
bool DrawsInSoftware(const std::string& device);

// One vertex of the flat pass: sprites, particles, the canvas's rectangles and text.
struct FlatVertex {
    Vector3 position;
    Vector2 uv;
    Vector4 color;
    // A shape's second colour (a face's eyes, a ring's inside).
    Vector4 detail;
    // x: shape code (FlatShape), y: fill amount, z: fill origin, w: 1 for a clockwise radial fill, 0 for
    // counter-clockwise, -1 for no radial fill.
    Vector4 params;
};

// What the flat fragment shader draws inside a quad's 0..1 square.
enum class FlatShape {
    Square,
    RoundedSquare,
    Circle,
    Ring,
    Triangle,
    Diamond,
    Star,
    Heart,
    Face,
    // The bound texture's alpha, in the vertex colour (text).
    Texture,
    // A circle that fades toward its edge (particles).
    SoftCircle,
    // The bound texture's premultiplied colours, tinted by the vertex colour (a picture).
    Picture,
};

// Quads collected on the CPU and drawn in one call per texture.
class FlatBatch {
  public:
    void Create();
    void Destroy();
    void Clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    // Corners in the order bottom-left, top-left, top-right, bottom-right; uv follows them.
    void AddQuad(const Vector3 corners[4], const Vector2 uvMin, const Vector2 uvMax, Vector4 color,
                 Vector4 detail, Vector4 params);
    // Draws and clears what was collected.
    void Flush();

  private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::size_t capacity_ = 0;
    std::size_t indexCapacity_ = 0;
    std::vector<FlatVertex> vertices_;
    std::vector<GLuint> indices_;
};

}  // namespace engine::gl
