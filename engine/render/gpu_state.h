#pragma once
// Private to engine/render: what GlRenderer keeps on the GPU and the lists it fills each frame.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/text_cache.h"

namespace engine {

struct GpuShape {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

// What a material's `texture` name paints, in the second colour (or a darker shade of the first). Stripes,
// checker, tiles and sparkle lie in the world (floors); dots, bands, sock, halves and checks in the part's
// own space, so that they move with a walking shoe.
enum class MeshPattern { Plain, Stripes, Checker, Tiles, Sparkle, Dots, Bands, Sock, Halves, Checks };
MeshPattern PatternOf(const std::string& texture, bool hasSecondColor);

struct MeshDraw {
    const GpuShape* shape = nullptr;
    Matrix4 model{1.0f};
    Vector4 color{1.0f};
    Vector4 second{0.0f};
    // A MeshPattern.
    int pattern = 0;
    float depth = 0.0f;
};

struct SpriteDraw {
    Vector3 corners[4];
    Vector4 color{1.0f};
    Vector4 detail{0.0f};
    gl::FlatShape shape = gl::FlatShape::Square;
    int sortingOrder = 0;
    float depth = 0.0f;
};

struct GlRenderer::Gpu {
    GLuint meshProgram = 0;
    GLuint flatProgram = 0;
    struct {
        GLint viewProj, model, normal, color, second, pattern, lightDir, eye, fogColor, fog, time;
    } mesh{};
    struct {
        GLint viewProj, texture;
    } flat{};
    std::map<std::pair<int, int>, GpuShape> shapes;
    // Built surfaces by identity; the shared pointer keeps the key's object alive.
    std::map<const ShapeMesh*, std::pair<std::shared_ptr<const ShapeMesh>, GpuShape>> surfaces;
    gl::FlatBatch batch;
    gl::TextCache text;
    long frame = 0;

    // Per frame.
    std::vector<MeshDraw> opaque, transparent;
    std::vector<SpriteDraw> sprites;

    const GpuShape& Shape(MeshShape shape, Vector3 size);
    const GpuShape& Surface(const std::shared_ptr<const ShapeMesh>& surface);
    void Release();
};

gl::FlatShape FlatShapeOf(SpriteShape shape);

}  // namespace engine
