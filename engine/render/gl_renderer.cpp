/*
 * Decides whether a frame is skipped, drawn whole or drawn only where it changed, and keeps meshes
 * and pictures on the GPU between frames. OnPhase leads to Draw, which takes a digest of what
 * would be seen, compares it with the last drawn one, picks the window or the kept picture as the
 * target, and then runs the scene and the canvases. The digests and the flags for kept, hidden and
 * invalid pictures carry over from frame to frame, so the order in which Draw reads and updates
 * them matters. Start creates the GPU state that the rest depends on, and Stop frees it while the
 * context is current.
 */
#include "engine/render/gl_renderer.h"

#include <cmath>

#include "engine/anim/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/frame_signature.h"
#include "engine/render/gpu_state.h"
#include "engine/render/picture.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_mesh.h"

namespace engine {
namespace {

// Corners arrive already placed, with no matrix per object, so quads of different objects can
// share one draw. The attribute locations have to agree with those set in FlatBatch::Create.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aDetail;
layout(location = 4) in vec4 aParams;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vDetail;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vDetail = aDetail;
    vParams = aParams;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shapes are signed distances in the quad's -1..1 square (negative inside), covered with a pixel of
// smoothing.
const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vDetail;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
const float PI = 3.14159265;
float cover(float d) {
    float w = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / w, 0.0, 1.0);
}
float box(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float star(vec2 p) {
    float a = atan(p.x, p.y);
    float sector = mod(a + PI / 5.0, 2.0 * PI / 5.0) - PI / 5.0;
    float k = 1.0 - abs(sector) / (PI / 5.0);
    float edge = mix(0.42, 1.0, pow(k, 2.2));
    return (length(p) - edge) * 0.6;
}
float heart(vec2 p) {
    p.y += 0.1;
    float lobes = min(length(p - vec2(-0.45, 0.3)), length(p - vec2(0.45, 0.3))) - 0.5;
    // The point: below the lobes' middles, between two lines from the lobes' outer edges (where the lobes
    // are widest, so that no corner of it shows past them) to the bottom.
    vec2 q = vec2(abs(p.x), p.y);
    float point = max(dot(q, normalize(vec2(1.0, -0.85))) - 0.53, p.y - 0.3);
    return min(lobes, point);
}
void main() {
    int shape = int(vParams.x + 0.5);
    // Outside the branches: a picture's level of detail needs derivatives taken in uniform control flow.
    vec2 uvDx = dFdx(vUv), uvDy = dFdy(vUv);
    vec2 p = vUv * 2.0 - 1.0;
    vec4 c = vColor;
    float a = 1.0;
    if (vParams.w >= 0.0) {
        // A radial fill: the share of the turn from its origin, clockwise or not.
        float angle = atan(p.x, p.y);
        float origin = PI - vParams.z * PI / 2.0;
        float t = vParams.w > 0.5 ? angle - origin : origin - angle;
        t = mod(t + 4.0 * PI, 2.0 * PI) / (2.0 * PI);
        if (t > vParams.y) discard;
    }
    if (shape == 1) {
        a = cover(box(p, vec2(0.72)) - 0.28);
    } else if (shape == 2) {
        a = cover(length(p) - 1.0);
    } else if (shape == 3) {
        float inner = cover(length(p) - 0.62);
        a = cover(length(p) - 1.0);
        if (vDetail.a > 0.0) c = mix(c, vDetail, inner);
        else a *= 1.0 - inner;
    } else if (shape == 4) {
        a = cover(max(-p.y - 1.0, (2.0 * abs(p.x) + p.y - 1.0) / sqrt(5.0)));
    } else if (shape == 5) {
        a = cover((abs(p.x) + abs(p.y) - 1.0) / sqrt(2.0));
    } else if (shape == 6) {
        a = cover(star(p));
    } else if (shape == 7) {
        a = cover(heart(p));
    } else if (shape == 8) {
        a = cover(length(p) - 1.0);
        vec4 ink = vDetail.a > 0.0 ? vDetail : vec4(0.25, 0.15, 0.1, 1.0);
        float eyes = min(length(p - vec2(-0.35, 0.28)), length(p - vec2(0.35, 0.28))) - 0.14;
        float smile = max(abs(length(p - vec2(0.0, 0.05)) - 0.5) - 0.07, p.y + 0.1);
        c = mix(c, vec4(ink.rgb, c.a), cover(min(eyes, smile)));
    } else if (shape == 9) {
        a = textureGrad(uTexture, vUv, uvDx, uvDy).a;
    } else if (shape == 10) {
        a = 1.0 - smoothstep(0.55, 1.0, length(p));
    } else if (shape == 11) {
        vec4 t = textureGrad(uTexture, vUv, uvDx, uvDy);
        a = t.a;
        c.rgb *= t.rgb / max(t.a, 1e-4);
    }
    fragColor = vec4(c.rgb, c.a * a);
    if (fragColor.a < 0.004) discard;
}
)";

// The caller owns the buffers in the result; Gpu::Release deletes those that the caches hold. An
// empty mesh gives a count and a radius of 0.
GpuShape Upload(const ShapeMesh& m) {
    GpuShape g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(ShapeVertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // Locations 0 and 1 are position and normal, which a shader drawing these shapes has to
    // declare in the same places.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, normal)));
    glBindVertexArray(0);
    g.count = GLsizei(m.indices.size());
    g.winding = ClosedWinding(m);
    if (!m.vertices.empty()) {
        Vector3 lo = m.vertices.front().position, hi = lo;
        for (const ShapeVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The sphere goes round the bounding box, not tightly round the vertices: a box from -0.5
        // to 0.5 on all axes gets centre 0 and radius 0.866, and so does a ball of radius 0.5
        // inside it. It can be too large but does not cut anything off.
        g.centre = (lo + hi) * 0.5f;
        g.radius = glm::length(hi - lo) * 0.5f;
    }
    return g;
}

// What pieces of a fractured object look like: the colour of its first mesh. The box stays the physics'
// own (its colliders), so that a run plays the same with or without a window.
FractureLook LookOf(const GameObject& obj) {
    FractureLook look;
    // The object's own name stands in when no enabled renderer with a material is found; the
    // colour then stays at its default.
    look.materialName = obj.name;
    for (auto* r : obj.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || !r->material) continue;
        look.materialName = r->material->name;
        look.color = r->material->color;
        // Only the first part's tint counts, so an object of many colours breaks into pieces of
        // one.
        if (r->mesh && !r->mesh->parts.empty()) look.color *= r->mesh->parts.front().tint;
        break;
    }
    return look;
}

}  // namespace

// The shader picks its branch by the number of the FlatShape, such as 3 for Ring, so reordering
// that enum means renumbering the shader. Square has no branch there and fills its quad.
gl::FlatShape FlatShapeOf(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Square:
            return gl::FlatShape::Square;
        case SpriteShape::RoundedSquare:
            return gl::FlatShape::RoundedSquare;
        case SpriteShape::Circle:
            return gl::FlatShape::Circle;
        case SpriteShape::Ring:
            return gl::FlatShape::Ring;
        case SpriteShape::Triangle:
            return gl::FlatShape::Triangle;
        case SpriteShape::Diamond:
            return gl::FlatShape::Diamond;
        case SpriteShape::Star:
            return gl::FlatShape::Star;
        case SpriteShape::Heart:
            return gl::FlatShape::Heart;
        case SpriteShape::Face:
            return gl::FlatShape::Face;
    }
    return gl::FlatShape::Square;
}

const GpuShape& GlRenderer::Gpu::Shape(MeshShape shape, Vector3 size, bool coarse) {
    const float ratio = ShapeRatio(shape, size);
    // A shape without a coarse build falls back to the fine key, so the same mesh is not uploaded
    // under two keys.
    coarse = coarse && HasCoarseBuild(shape);
    // The first number packs shape and build: shape 3 gives 6 when fine and 7 when coarse. The
    // ratio is rounded to a step, so sizes of nearly equal proportions share one mesh, built with
    // the ratio that came first.
    const std::pair<int, int> key{int(shape) * 2 + int(coarse), int(std::lround(ratio * kShapeRatioSteps))};
    auto it = shapes.find(key);
    if (it == shapes.end()) it = shapes.emplace(key, Upload(BuildShapeMesh(shape, ratio, coarse))).first;
    // References into a std::map survive later insertions, so a draw list may keep a pointer to
    // this shape while others are added. Release ends its life.
    return it->second;
}

// Looks up by address, not by content: two equal meshes in separate objects are uploaded twice.
// Holding the pointer also stops a new mesh from turning up at an old address and being taken for
// the old one.
const GpuShape& GlRenderer::Gpu::Surface(const std::shared_ptr<const ShapeMesh>& surface) {
    auto it = surfaces.find(surface.get());
    if (it == surfaces.end())
        it = surfaces.emplace(surface.get(), std::pair{surface, Upload(*surface)}).first;
    return it->second.second;
}

// Also runs on a Gpu that Start could not finish, where the maps are empty and the batch has no
// buffers yet. The deletes need the context current.
void GlRenderer::Gpu::Release() {
    auto free = [](GpuShape& s) {
        glDeleteBuffers(1, &s.ebo);
        glDeleteBuffers(1, &s.vbo);
        glDeleteVertexArrays(1, &s.vao);
    };
    for (auto& [key, s] : shapes)
        free(s);
    shapes.clear();
    for (auto& [key, s] : surfaces)
        free(s.second);
    surfaces.clear();
    for (auto& [key, p] : pictures)
        glDeleteTextures(1, &p.second);
    pictures.clear();
    batch.Destroy();
    text.Release();
    scene.Release();
    if (flatProgram) glDeleteProgram(flatProgram);
    flatProgram = 0;
}

GlRenderer::GlRenderer(Runtime& rt) : rt_(rt) {}

GlRenderer::~GlRenderer() {
    // The window stops the renderer before its context goes; a renderer never started holds nothing.
    if (gpu_) Log::Warning("renderer torn down while started; its GPU objects go with the context");
}

bool GlRenderer::started() const {
    return gpu_ != nullptr;
}

bool GlRenderer::Start(std::function<Vector2()> drawableSize) {
    // Built in a local first, so a failure leaves gpu_ null and started() false.
    auto gpu = std::make_unique<Gpu>();
    gpu->flatProgram = gl::BuildProgram(kFlatVertex, kFlatFragment, "flat");
    if (!gpu->scene.Create(options_) || !gpu->flatProgram) {
        gpu->Release();
        return false;
    }
    // The values fill the struct by position: the view matrix first, the texture second.
    gpu->flat = {glGetUniformLocation(gpu->flatProgram, "uViewProj"),
                 glGetUniformLocation(gpu->flatProgram, "uTexture")};
    gpu->batch.Create();
    gpu_ = std::move(gpu);
    drawableSize_ = std::move(drawableSize);
    Physics& physics = rt_.Get<Physics>();
    // A look that was set earlier is kept. LookOf holds no renderer state, so it still works after
    // Stop.
    if (!physics.fractureLook) physics.fractureLook = LookOf;
    return true;
}

void GlRenderer::Stop() {
    if (!gpu_) return;
    // The object names live inside gpu_, so they have to be released before it is reset.
    gpu_->Release();
    gpu_.reset();
}

void GlRenderer::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Render || !gpu_) return;
    Draw();
}

void GlRenderer::Draw() {
    drew_ = false;
    const Vector2 size = drawableSize_ ? drawableSize_() : Vector2(0.0f);
    // A window without area, such as a minimized one, counts as neither drawn nor skipped, and a
    // pending Invalidate stays pending.
    if (size.x < 1.0f || size.y < 1.0f) return;
    const double now = rt_.time.unscaledTime;
    digest_.Take(rt_, size, false);
    const bool due = now - drawnAt_ >= kRedrawSeconds;
    // On a skip drawn_ is left alone, so it still describes what the window shows and small
    // changes cannot slip by over several frames.
    if (!alwaysDraw && !invalid_ && drewBefore_ && digest_.whole == drawn_.whole && !due) {
        ++framesSkipped_;
        return;
    }
    // The parts' boxes serve only a view that holds still, as the last one drawn did, and only a frame
    // that is drawn: most frames of a still picture are not.
    if (kept_) digest_.Take(rt_, size, true);
    const bool hidden = CanvasesHideScene(size);
    // A view that moves changes every pixel: such frames go straight to the window. One that holds still
    // is drawn into the kept picture, whole the first time, then only where it changed.
    ScenePass& pass = gpu_->scene;
    const bool still = !alwaysDraw && drewBefore_ && digest_.view == drawn_.view;
    const bool keptBefore = kept_;
    // Begin runs only for a still view; if it fails, the frame goes straight to the window.
    kept_ = still && pass.kept.Begin(int(size.x), int(size.y));
    pass.output = kept_ ? pass.kept.framebuffer() : 0;
    region_.reset();
    // A region relies on the pixels around it, so the kept picture must already hold the last
    // frame. From a moving view, the first still frame is drawn whole into it and the second can
    // be a region. A scene that becomes hidden or shown changes more than what moved, so that too
    // is drawn whole.
    if (kept_ && keptBefore && !invalid_ && !due && hidden == hiddenBefore_) {
        // Needs both digests, so it comes before the swap below. No value means the frame is drawn
        // whole.
        region_ = ChangedRegion(drawn_, digest_, size);
        // A little thing moving on a still picture is drawn at a lower rate, which no one can tell; what
        // it did meanwhile is in the next region, measured from the last frame drawn.
        if (region_ && now - regionAt_ < 1.0 / kRegionRate - kRateSlack) {
            // The limit is 1/30 - 0.004, about 0.029 seconds. At 60 frames a second the frame
            // 0.017 after the last region is skipped and the one at 0.033 is drawn.
            region_.reset();
            pass.output = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ++framesSkipped_;
            return;
        }
        if (region_) regionAt_ = now;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, pass.output);
    // Region frames leave this time alone, so a steady run of them still gives way to a whole
    // drawing after kRedrawSeconds.
    if (!region_) drawnAt_ = now;
    // From here drawn_ is this frame's digest; the old one in digest_ is overwritten by the next
    // Take.
    std::swap(drawn_, digest_);
    drewBefore_ = true;
    hiddenBefore_ = hidden;
    invalid_ = false;
    drew_ = true;
    ++framesDrawn_;
    if (region_) ++framesInPart_;
    stats_ = {};
    // Counts drawn frames only, so the cached texts do not age while frames are skipped.
    ++gpu_->frame;
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    ClipToRegion();
    DrawScene(size, hidden);
    DrawCanvases(size);
    // The scissor test clips blits as well, so left on it would let only the region reach the
    // window.
    glDisable(GL_SCISSOR_TEST);
    if (kept_) {
        // The kept picture, all of it, is what the window shows.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pass.output);
        // The copy covers everything because a window's back buffer may hold anything once it has
        // been presented.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, GLint(size.x), GLint(size.y), 0, 0, GLint(size.x), GLint(size.y),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pass.output = 0;
    }
    region_.reset();
    // A text unseen for two seconds of frames is dropped: counts and timers make new ones all the time.
    gpu_->text.Evict(gpu_->frame, 120);
}

// Without a region the scissor state stays as it was.
void GlRenderer::ClipToRegion() const {
    if (!region_) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(region_->x, region_->y, region_->width, region_->height);
}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!gpu_ || !drawableSize_) return false;
    const Vector2 size = drawableSize_();
    // The sizes are written before the check, so the caller can see them changed even when the
    // result is false.
    width = int(size.x);
    height = int(size.y);
    if (width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> raw(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the back buffer, whose contents are no longer certain after the window presents.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows go bottom first.
    rgba.resize(raw.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + std::size_t(height - 1 - y) * row, row, rgba.data() + std::size_t(y) * row);
    return glGetError() == GL_NO_ERROR;
}

// A new texture is left bound, but one found in the cache is not bound, so the caller has to bind
// the result itself.
GLuint GlRenderer::Gpu::PictureTexture(const std::shared_ptr<const Picture>& picture) {
    auto it = pictures.find(picture.get());
    if (it != pictures.end()) return it->second.second;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // This filter needs the full chain of smaller levels; without the mipmaps made below the
    // texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the smoothing at one edge from mixing in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
    // Cells show a picture at a fraction of its size: the smaller levels keep its edges smooth there.
    glGenerateMipmap(GL_TEXTURE_2D);
    pictures.emplace(picture.get(), std::make_pair(picture, texture));
    return texture;
}

}  // namespace engine
