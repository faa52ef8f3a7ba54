#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/camera.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/fracture.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gpu_state.h"
#include "engine/render/hit_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_shaders.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Where the picture is seen from when the scene has no main camera: behind and above the track's start.
constexpr Vector3 kDefaultEye{2.8f, 9.0f, -26.0f};
constexpr Vector3 kDefaultTarget{2.8f, 0.0f, -6.0f};
constexpr Vector4 kDefaultSky{0.53f, 0.75f, 0.92f, 1.0f};

struct View {
    Matrix4 view{1.0f};
    Matrix4 viewProj{1.0f};
    Vector3 eye{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector4 sky = kDefaultSky;
    // Pixels per world unit at unit distance.
    float focal = 1.0f;
    // The six sides of the view, normalized, inside positive: round a region of the picture when only
    // that is drawn.
    Vector4 planes[6];
    bool region = false;
    void FindPlanes() { FindPlanes(viewProj); }
    void FindPlanes(const Matrix4& m) {
        const Matrix4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        for (Vector4& p : planes)
            p /= glm::length(Vector3(p));
    }
    bool SphereOutside(Vector3 centre, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return true;
        return false;
    }
    // Culls to the pixels of `r` of a picture of `size`.
    void CropTo(const GlRenderer::Region& r, Vector2 size) {
        const Vector2 lo = Vector2(float(r.x), float(r.y)) / size * 2.0f - 1.0f;
        const Vector2 hi = Vector2(float(r.x + r.width), float(r.y + r.height)) / size * 2.0f - 1.0f;
        const Vector2 mid = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, Vector2(1e-4f));
        const Matrix4 crop = glm::scale(Matrix4(1.0f), Vector3(1.0f / half, 1.0f)) *
                             glm::translate(Matrix4(1.0f), Vector3(-mid, 0.0f));
        FindPlanes(crop * viewProj);
        region = true;
    }
};

// Culls the back faces of closed meshes, which never show from outside, for the draws of one view: a
// software rasterizer under multisampling shades every triangle it covers, hidden or not. Which way a
// mesh's outside turns on screen follows from its own winding, a mirroring model matrix and the view's.
class BackFaces {
  public:
    BackFaces(const Matrix4& view, bool cull) {
        if (cull) viewTurn_ = glm::determinant(glm::mat3(view)) < 0.0f ? -1 : 1;
    }
    ~BackFaces() {
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }
    BackFaces(const BackFaces&) = delete;
    BackFaces& operator=(const BackFaces&) = delete;

    void Before(const MeshDraw& d) {
        int turn = d.shape->winding * viewTurn_;
        if (turn != 0 && glm::determinant(glm::mat3(d.model)) < 0.0f) turn = -turn;
        if (turn == turn_) return;
        if (turn == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            if (turn_ == 0) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
            }
            glFrontFace(turn > 0 ? GL_CCW : GL_CW);
        }
        turn_ = turn;
    }

  private:
    int viewTurn_ = 0;
    // 0: both sides drawn; +1 or -1: the outside turns counter-clockwise or clockwise.
    int turn_ = 0;
};

// Round parts whose radius on screen is below this many pixels are drawn from their coarse build.
constexpr float kCoarseRadiusPixels = 18.0f;

View ViewOf(Runtime& rt, Vector2 size, Vector3 shake) {
    View v;
    if (Camera* cam = Camera::main(rt)) {
        cam->pixelWidth = int(size.x);
        cam->pixelHeight = int(size.y);
        // The shake moves only the picture, never the camera object.
        v.view = glm::translate(Matrix4(1.0f), shake) * cam->worldToCameraMatrix();
        v.viewProj = cam->projectionMatrix() * v.view;
        v.eye = cam->transform->position();
        v.right = cam->transform->right();
        v.up = cam->transform->up();
        v.sky = cam->backgroundColor;
        v.focal = cam->projectionMatrix()[1][1] * size.y * 0.5f;
        v.FindPlanes();
        return v;
    }
    v.view = glm::translate(Matrix4(1.0f), shake) *
             glm::lookAt(kDefaultEye, kDefaultTarget, Vector3(0.0f, 1.0f, 0.0f));
    const Matrix4 proj = glm::perspective(glm::radians(60.0f), size.x / size.y, 0.3f, 1000.0f);
    v.viewProj = proj * v.view;
    v.focal = proj[1][1] * size.y * 0.5f;
    v.FindPlanes();
    v.eye = kDefaultEye;
    const Matrix4 inv = glm::inverse(v.view);
    v.right = Vector3(inv[0]);
    v.up = Vector3(inv[1]);
    return v;
}

// Collects what the scene draws, walking the active hierarchy once with the world matrices.
class Collector {
  public:
    Collector(GlRenderer::Gpu& gpu, const View& view, const SceneLook& look, double now)
        : gpu_(gpu), view_(view), look_(look), now_(now) {}

    void Walk(const GameObject& obj, const Matrix4& parent, float flash = 0.0f) {
        if (!obj.activeSelf()) return;
        Matrix4 world = parent * LocalMatrix(*obj.transform);
        // The canvases draw their own way, after the scene.
        if (obj.GetComponent<Canvas>()) return;
        for (const auto& c : obj.components()) {
            if (!c->enabled()) continue;
            if (auto* pc = dynamic_cast<const PointCache*>(c.get()))
                world = world * glm::scale(Matrix4(1.0f), pc->Deformation());
            else if (auto* hit = dynamic_cast<const HitFlash*>(c.get()))
                flash = std::max(flash, hit->Amount(now_));
        }
        flash_ = flash;
        for (const auto& c : obj.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                casts_ = mr->castShadows;
                AddMesh(mr->mesh.get(), mr->material.get(), world);
            } else if (auto* sm = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                casts_ = sm->castShadows;
                AddMesh(sm->sharedMesh.get(), sm->material.get(), world);
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                AddSprite(*sr, world);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                AddParticles(*ps);
            } else if (auto* piece = dynamic_cast<FracturePiece*>(comp)) {
                casts_ = true;
                AddPart(gpu_.Shape(MeshShape::Box, piece->size),
                        world * glm::scale(Matrix4(1.0f), piece->size), piece->color, std::nullopt,
                        MeshPattern::Plain);
            }
        }
        for (const auto& child : obj.children())
            Walk(*child, world, flash);
    }

    // Chunks as small lit boxes (too small to matter in the sun's map), droplets as soft round sprites.
    void AddHitBits(const HitEffects& fx) {
        flash_ = 0.0f;
        casts_ = false;
        const GpuShape& box = gpu_.Shape(MeshShape::Box, Vector3(0.3f));
        for (const HitEffects::Bit& b : fx.bits()) {
            const float s = b.DrawSize();
            if (s <= 0.001f) continue;
            if (b.chunk) {
                const Matrix4 m = glm::translate(Matrix4(1.0f), b.position) *
                                  glm::mat4_cast(Euler(b.rotation)) *
                                  glm::scale(Matrix4(1.0f), Vector3(s, s * 0.7f, s));
                AddPart(box, m, b.color, std::nullopt, MeshPattern::Plain);
                continue;
            }
            SpriteDraw d = FacingQuad(b.position, s, b.color);
            d.color.a *= b.Alpha();
            d.shape = gl::FlatShape::SoftCircle;
            gpu_.sprites.push_back(d);
        }
    }

  private:
    // A square of side `size` around `centre`, turned to face the camera.
    SpriteDraw FacingQuad(const Vector3& centre, float size, const Vector4& color) const {
        const Vector3 r = view_.right * (size * 0.5f), u = view_.up * (size * 0.5f);
        SpriteDraw d;
        d.corners[0] = centre - r - u;
        d.corners[1] = centre - r + u;
        d.corners[2] = centre + r + u;
        d.corners[3] = centre + r - u;
        d.color = color;
        d.depth = -(view_.view * Vector4(centre, 1.0f)).z;
        return d;
    }

    void AddMesh(const Mesh* mesh, const Material* material, const Matrix4& world) {
        if (!mesh || !material) return;
        if (!look_.materials.empty())
            if (auto it = look_.materials.find(material->name); it != look_.materials.end())
                material = &it->second;
        for (const MeshPart& part : mesh->parts) {
            const Matrix4 m = world * glm::translate(Matrix4(1.0f), part.offset) *
                              glm::mat4_cast(Euler(part.rotation)) * glm::scale(Matrix4(1.0f), part.size);
            const bool built = part.shape == MeshShape::Surface && part.surface;
            const GpuShape& shape =
                built ? gpu_.Surface(part.surface) : gpu_.Shape(part.shape, part.size, Small(m));
            // A built surface has its own extent; it is drawn wherever it is.
            unit_ = !built;
            if (part.ownColor)
                AddPart(shape, m, part.tint, std::nullopt, MeshPattern::Plain);
            else
                AddPart(shape, m, material->color * part.tint, material->secondColor,
                        PatternOf(material->texture, material->secondColor.has_value()));
        }
    }

    // Whether a unit shape drawn with `model` covers only a few pixels.
    bool Small(const Matrix4& model) const {
        const float radius = 0.5f * std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                              glm::length(Vector3(model[2]))});
        const float depth = -(view_.view * model[3]).z;
        return depth > 0.0f && radius * view_.focal < kCoarseRadiusPixels * depth;
    }

    void AddPart(const GpuShape& shape, const Matrix4& model, Vector4 color, std::optional<Vector4> second,
                 MeshPattern pattern) {
        MeshDraw d{.shape = &shape,
                   .model = model,
                   .color = color,
                   .pattern = int(pattern),
                   .flash = flash_,
                   .castsShadow = casts_};
        if (second) d.second = *second;
        d.depth = -(view_.view * model[3]).z;
        // A unit shape lies within half the sum of its axes round its centre; one wholly outside the view
        // still casts its shadow into it.
        if (unit_) {
            d.centre = Vector3(model[3]);
            d.radius = 0.5f * (glm::length(Vector3(model[0])) + glm::length(Vector3(model[1])) +
                               glm::length(Vector3(model[2])));
            d.inView = !view_.SphereOutside(d.centre, d.radius);
        } else {
            const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                          glm::length(Vector3(model[2]))});
            d.centre = Vector3(model * Vector4(shape.centre, 1.0f));
            d.radius = shape.radius * scale;
            // A large built surface (a stretch of the world beside the track) is drawn only where its
            // sphere is in sight, and sorted by its middle; a small one wherever it is, unless only a
            // region of the picture is drawn.
            if (shape.radius > 10.0f || view_.region) {
                d.inView = !view_.SphereOutside(d.centre, d.radius);
                if (shape.radius > 10.0f) d.depth = -(view_.view * Vector4(d.centre, 1.0f)).z;
            }
        }
        unit_ = true;
        (color.a < 0.99f ? gpu_.transparent : gpu_.opaque).push_back(d);
    }

    void AddSprite(const SpriteRenderer& sr, const Matrix4& world) {
        const Sprite* sprite = sr.sprite.get();
        if (!sprite) return;
        const Vector2 h = sprite->size * 0.5f;
        const float fx = sr.flipX ? -1.0f : 1.0f, fy = sr.flipY ? -1.0f : 1.0f;
        SpriteDraw d;
        const Vector2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
        for (int i = 0; i < 4; ++i)
            d.corners[i] = Vector3(world * Vector4(local[i].x * fx, local[i].y * fy, 0, 1)) + sr.drawOffset;
        d.color = sprite->color * sr.color;
        d.detail = sprite->detailColor;
        d.shape = FlatShapeOf(sprite->shape);
        d.sortingOrder = sr.sortingOrder;
        d.depth = -(view_.view * (world[3] + Vector4(sr.drawOffset, 0.0f))).z;
        gpu_.sprites.push_back(d);
    }

    void AddParticles(const ParticleSystem& ps) {
        const bool confetti = !ps.burst.palette.empty();
        for (const Particle& p : ps.particles()) {
            SpriteDraw d = FacingQuad(p.position, p.size, p.color);
            // Fades out over the last third of its life.
            const float left = p.lifetime > 0.0f ? (p.lifetime - p.age) / (p.lifetime / 3.0f) : 1.0f;
            d.color.a *= std::clamp(left, 0.0f, 1.0f);
            d.shape = confetti ? gl::FlatShape::Square : gl::FlatShape::SoftCircle;
            gpu_.sprites.push_back(d);
        }
    }

    GlRenderer::Gpu& gpu_;
    const View& view_;
    const SceneLook& look_;
    double now_;
    float flash_ = 0.0f;
    bool casts_ = true;
    // The next part is a unit shape (every shape but a built surface).
    bool unit_ = true;
};

Vector3 ReadColor(const nlohmann::json& j, const char* key, Vector3 fallback, bool* found = nullptr) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 3) return fallback;
    for (int i = 0; i < 3; ++i)
        if (!(*it)[std::size_t(i)].is_number()) return fallback;
    if (found) *found = true;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

bool EnvOff(const char* name) {
    const char* v = std::getenv(name);
    return v && (std::string(v) == "0" || std::string(v) == "off");
}

// The sky's colour below the horizon reaches the ground's where the ray points this far down (the sky
// shader's smoothstep).
constexpr float kSkyBelowFull = 0.2f;

// The lowest row of the picture (from the bottom) at or above which some pixel's ray points less than
// kSkyBelowFull down; below it the sky is the plain ground colour the picture is cleared to. 0 where that
// cannot be told: a camera rolled off level. `inv` is the inverse of the view's viewProj.
int SkyRowsFrom(const View& view, const Matrix4& inv, Vector2 size) {
    if (std::abs(view.right.y) > 1e-4f) return 0;
    auto down = [&](float x, float y) {
        const Vector4 n = inv * Vector4(x, y, -1.0f, 1.0f), f = inv * Vector4(x, y, 1.0f, 1.0f);
        return -glm::normalize(Vector3(f) / f.w - Vector3(n) / n.w).y;
    };
    // Level, a row's ray points least down at its ends where it points down, and at its middle where
    // it points up.
    const int rows = int(size.y);
    for (int row = 0; row < rows; ++row) {
        const float y = (float(row) + 0.5f) / size.y * 2.0f - 1.0f;
        if (std::min({down(-1.0f, y), down(0.0f, y), down(1.0f, y)}) < kSkyBelowFull + 1e-3f)
            return std::max(0, row - 2);
    }
    return rows;
}

// The sun: from behind the camera's left shoulder, high enough that shadows fall short and forward.
const Vector3 kSun = glm::normalize(Vector3(-0.4f, -1.0f, 0.55f));

}  // namespace

MeshPattern PatternOf(const std::string& texture, bool hasSecondColor) {
    if (texture == "stripes") return MeshPattern::Stripes;
    if (texture == "checker") return MeshPattern::Checker;
    if (texture == "tiles") return MeshPattern::Tiles;
    if (texture == "sparkle") return MeshPattern::Sparkle;
    if (texture == "dots") return MeshPattern::Dots;
    if (texture == "bands") return MeshPattern::Bands;
    if (texture == "sock") return MeshPattern::Sock;
    if (texture == "halves") return MeshPattern::Halves;
    if (texture == "checks") return MeshPattern::Checks;
    if (texture == "lanes") return MeshPattern::Lanes;
    if (texture == "shade") return MeshPattern::Shade;
    if (texture == "unshadowed") return MeshPattern::Unshadowed;
    return hasSecondColor ? MeshPattern::Stripes : MeshPattern::Plain;
}

SceneLook ParseSceneLook(const nlohmann::json& settings) {
    SceneLook look;
    auto it = settings.find("look");
    if (it == settings.end() || !it->is_object()) return look;
    const nlohmann::json& j = *it;
    bool top = false, horizon = false;
    look.skyTop = ReadColor(j, "skyTop", Vector3(0.0f), &top);
    look.skyHorizon = ReadColor(j, "skyHorizon", look.skyTop, &horizon);
    look.hasSky = top || horizon;
    if (!top) look.skyTop = look.skyHorizon;
    look.fog = ReadColor(j, "fog", look.skyHorizon, &look.hasFog);
    look.hasFog = look.hasFog || look.hasSky;
    look.below = ReadColor(j, "below", look.fog);
    if (auto f = j.find("fogRange"); f != j.end() && f->is_array() && f->size() == 2 && (*f)[0].is_number() &&
                                     (*f)[1].is_number() && (*f)[1].get<float>() > (*f)[0].get<float>())
        look.fogRange = {(*f)[0].get<float>(), (*f)[1].get<float>()};
    if (auto g = j.find("ground"); g != j.end() && g->is_object()) {
        auto number = [&](const char* key, float fallback) {
            auto v = g->find(key);
            return v != g->end() && v->is_number() ? v->get<float>() : fallback;
        };
        look.hasGround = true;
        look.groundHeight = number("height", 0.0f);
        look.groundBandLength = std::max(0.5f, number("bandLength", 12.0f));
        look.groundBand = ReadColor(*g, "band", look.below);
    }
    if (auto m = j.find("materials"); m != j.end() && m->is_object()) {
        for (const auto& [name, entry] : m->items()) {
            if (!entry.is_object()) continue;
            Material mat{.name = name};
            bool hasColor = false, hasSecond = false;
            mat.color = Vector4(ReadColor(entry, "color", Vector3(1.0f), &hasColor), 1.0f);
            const Vector3 second = ReadColor(entry, "second", Vector3(1.0f), &hasSecond);
            if (hasSecond) mat.secondColor = Vector4(second, 1.0f);
            if (auto t = entry.find("texture"); t != entry.end() && t->is_string()) mat.texture = *t;
            if (hasColor) look.materials[name] = std::move(mat);
        }
    }
    return look;
}

bool ScenePass::Create(const GlRenderer::Options& opts) {
    options = opts;
    if (EnvOff("STOMPWALK_SHADOWS")) options.shadows = false;
    if (EnvOff("STOMPWALK_MSAA")) options.samples = 0;
    if (EnvOff("STOMPWALK_FXAA")) options.postAntialias = false;
    const std::string name = gl::DeviceName();
    if (options.samples > 1 && !options.multisampleInSoftware && gl::DrawsInSoftware(name)) {
        Log::Info("renderer: " + name + " draws in software; the scene is drawn without multisampling" +
                  (options.postAntialias ? ", its edges smoothed by a post pass" : ""));
        options.samples = 0;
    }
    if (options.shadows && !shadowMap.Create(options.shadowMapSize)) options.shadows = false;
    // The plain pattern's program now, so that a driver that builds none says so at the start.
    if (!BuildMesh(int(MeshPattern::Plain))) return false;
    depthProgram = gl::BuildProgram(gl::kDepthVertex, gl::kDepthFragment, "sun depth");
    skyProgram = gl::BuildProgram(gl::kSkyVertex, gl::kSkyFragment, "sky");
    if (!depthProgram || !skyProgram) return false;
    sunModel = glGetUniformLocation(depthProgram, "uSunModel");
    sky = {glGetUniformLocation(skyProgram, "uInvViewProj"), glGetUniformLocation(skyProgram, "uTop"),
           glGetUniformLocation(skyProgram, "uHorizon"),     glGetUniformLocation(skyProgram, "uBelow"),
           glGetUniformLocation(skyProgram, "uGround"),      glGetUniformLocation(skyProgram, "uBand"),
           glGetUniformLocation(skyProgram, "uFogColor"),    glGetUniformLocation(skyProgram, "uFog")};
    glGenVertexArrays(1, &emptyVao);
    return true;
}

bool ScenePass::BuildMesh(int pattern) {
    MeshProgram& m = mesh[pattern];
    const bool shadows = options.shadows && pattern != int(MeshPattern::Unshadowed);
    m.id = gl::BuildProgram(gl::MeshVertexSource(shadows).c_str(),
                            gl::MeshFragmentSource(pattern, shadows).c_str(), "mesh");
    if (!m.id) {
        m.failed = true;
        return false;
    }
    auto u = [&](const char* name) { return glGetUniformLocation(m.id, name); };
    m.viewProj = u("uViewProj");
    m.model = u("uModel");
    m.normal = u("uNormal");
    m.color = u("uColor");
    m.second = u("uSecond");
    m.lightDir = u("uLightDir");
    m.eye = u("uEye");
    m.fogColor = u("uFogColor");
    m.fog = u("uFog");
    m.time = u("uTime");
    m.skyLight = u("uSkyLight");
    m.groundLight = u("uGroundLight");
    m.flash = u("uFlash");
    m.shadow = u("uShadow");
    m.sunMatrix = u("uSunMatrix");
    m.shadowTexel = u("uShadowTexel");
    return true;
}

void ScenePass::Release() {
    shadowMap.Destroy();
    multisample.Destroy();
    post.Destroy();
    kept.Destroy();
    output = 0;
    if (fxaaProgram) glDeleteProgram(fxaaProgram);
    fxaaProgram = 0;
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    for (MeshProgram& m : mesh)
        if (m.id) glDeleteProgram(m.id);
    for (GLuint* p : {&depthProgram, &skyProgram})
        if (*p) glDeleteProgram(*p);
    for (MeshProgram& m : mesh)
        m = MeshProgram{};
    depthProgram = skyProgram = emptyVao = 0;
}

struct GlRenderer::SceneFrame {
    Vector2 size{0.0f};
    View view;
    const SceneLook* look = nullptr;
    // Without a look of its own, the sky is the camera's colour, plain.
    Vector3 skyTop{0.0f}, skyHorizon{0.0f}, fog{0.0f}, below{0.0f};
    // The ambient: the sky's colour from above, a warm bounce from below.
    Vector3 skyLight{0.0f}, groundLight{0.42f, 0.38f, 0.34f};
    float time = 0.0f;
    bool shadows = false;
    // The sun's map is due this frame; only round what moved (`sunPatch`, texels of the map).
    bool redrawSun = false;
    std::optional<GlRenderer::Region> sunPatch;
    bool multisampled = false;
    // Drawn into the post target, to be smoothed into the window's picture.
    bool post = false;
};

namespace {

// A pattern's program, built if no mesh needed it before, with what every pattern reads alike set the
// first time the frame uses it; null for one the driver would not build, whose meshes are skipped.
const ScenePass::MeshProgram* UseMeshProgram(GlRenderer::Gpu& g, const GlRenderer::SceneFrame& f,
                                             int pattern) {
    ScenePass& pass = g.scene;
    ScenePass::MeshProgram& u = pass.mesh[pattern];
    if (!u.id) {
        if (u.failed) return nullptr;
        if (!pass.BuildMesh(pattern)) {
            Log::Error("renderer: the meshes of pattern " + std::to_string(pattern) + " are not drawn");
            return nullptr;
        }
    }
    glUseProgram(u.id);
    if (u.frame == g.frame) return &u;
    u.frame = g.frame;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(f.view.viewProj));
    glUniform3fv(u.lightDir, 1, glm::value_ptr(kSun));
    glUniform3fv(u.eye, 1, glm::value_ptr(f.view.eye));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(f.fog));
    glUniform2fv(u.fog, 1, glm::value_ptr(f.look->fogRange));
    glUniform1f(u.time, f.time);
    glUniform3fv(u.skyLight, 1, glm::value_ptr(f.skyLight));
    glUniform3fv(u.groundLight, 1, glm::value_ptr(f.groundLight));
    glUniformMatrix4fv(u.sunMatrix, 1, GL_FALSE, glm::value_ptr(f.shadows ? pass.sunMatrix : Matrix4(1.0f)));
    glUniform1f(u.shadowTexel, f.shadows ? 1.0f / float(pass.shadowMap.size()) : 0.0f);
    glUniform1i(u.shadow, 1);
    return &u;
}

void DrawMeshes(GlRenderer::Gpu& g, const GlRenderer::SceneFrame& f, const std::vector<MeshDraw>& list,
                bool cullClosed, GlRenderer::Stats& stats) {
    const GpuShape* bound = nullptr;
    int program = -1;
    const ScenePass::MeshProgram* p = nullptr;
    BackFaces backFaces(f.view.view, cullClosed);
    for (const MeshDraw& d : list) {
        if (!d.inView) continue;
        if (d.pattern != program) {
            program = d.pattern;
            p = UseMeshProgram(g, f, program);
        }
        if (!p) continue;
        const ScenePass::MeshProgram& u = *p;
        backFaces.Before(d);
        if (d.shape != bound) {
            glBindVertexArray(d.shape->vao);
            bound = d.shape;
        }
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(u.normal, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(u.color, 1, glm::value_ptr(d.color));
        glUniform4fv(u.second, 1, glm::value_ptr(d.second));
        glUniform1f(u.flash, d.flash);
        glDrawElements(GL_TRIANGLES, d.shape->count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    stats.meshParts += int(list.size());
}

// The sun's map reaches this far round the part of the track the camera looks at.
constexpr float kSunRadius = 38.0f;

// The texels of the sun's map round the boxes of what moved, with a margin for the map's blended
// lookups; nothing when none of them reaches the map.
std::optional<GlRenderer::Region> SunPatch(const ScenePass& pass) {
    const float size = float(pass.shadowMap.size());
    Vector2 lo(0.0f), hi(0.0f);
    bool any = false;
    for (const auto& [a, b] : pass.sunChanges)
        for (int i = 0; i < 8; ++i) {
            const Vector3 p(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z);
            const Vector2 t = (Vector2(pass.sunMatrix * Vector4(p, 1.0f)) * 0.5f + 0.5f) * size;
            lo = any ? glm::min(lo, t) : t;
            hi = any ? glm::max(hi, t) : t;
            any = true;
        }
    if (!any) return std::nullopt;
    lo = glm::max(glm::floor(lo) - 2.0f, Vector2(0.0f));
    hi = glm::min(glm::ceil(hi) + 2.0f, Vector2(size));
    if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
    return GlRenderer::Region{int(lo.x), int(lo.y), int(hi.x - lo.x), int(hi.y - lo.y)};
}

}  // namespace

void GlRenderer::DrawScene(Vector2 size, bool hidden) {
    SceneFrame frame;
    frame.size = size;
    CollectScene(frame);
    if (hidden) {
        // Nothing of the scene shows (a loading screen), and its first draws would build the driver's
        // shader code before the first frame. The map keeps its schedule, so later frames match.
        gpu_->scene.sunOwed = gpu_->scene.sunOwed || frame.redrawSun;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    DrawShadowMap(frame);
    BeginPicture(frame);
    DrawOpaque(frame);
    DrawSky(frame);
    DrawTransparent(frame);
    DrawSprites(frame);
    Resolve(frame);
}

void GlRenderer::CollectScene(SceneFrame& f) {
    Gpu& g = *gpu_;
    ScenePass& pass = g.scene;
    const HitEffects* fx = rt_.Find<HitEffects>();
    f.view = ViewOf(rt_, f.size, fx ? fx->ShakeOffset() : Vector3(0.0f));
    if (region_) f.view.CropTo(*region_, f.size);
    f.time = float(rt_.time.unscaledTime);
    Scene* active = rt_.scenes.activeScene();
    if (active != pass.lookScene || (active && active->name != pass.lookSceneName)) {
        pass.sunFresh = false;
        pass.look = active ? ParseSceneLook(active->settings) : SceneLook{};
        pass.lookScene = active;
        pass.lookSceneName = active ? active->name : std::string();
    }
    const SceneLook& look = pass.look;
    f.look = &look;
    const Vector3 camSky(f.view.sky);
    f.skyTop = look.hasSky ? look.skyTop : camSky;
    f.skyHorizon = look.hasSky ? look.skyHorizon : camSky;
    f.fog = look.hasFog ? look.fog : f.skyHorizon;
    f.below = look.hasSky ? look.below : f.fog;
    f.skyLight = Mix(f.skyTop, Vector3(1.0f), 0.55f) * 0.62f;

    g.opaque.clear();
    g.transparent.clear();
    g.sprites.clear();
    Collector collect(g, f.view, look, rt_.time.unscaledTime);
    for (Scene* scene : rt_.scenes.loadedScenes()) {
        if (!scene) continue;
        for (const auto& root : scene->roots())
            collect.Walk(*root, Matrix4(1.0f));
    }
    if (fx) collect.AddHitBits(*fx);
    // Near to far, so that the depth test spares the shading of what is hidden: a rasterizer in software
    // pays for every shaded pixel far more than for switching vertex arrays.
    std::sort(g.opaque.begin(), g.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.shape < b.shape;
    });
    std::sort(g.transparent.begin(), g.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    std::stable_sort(g.sprites.begin(), g.sprites.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.depth > b.depth;
    });

    f.shadows = pass.options.shadows && pass.shadowMap.ready();
    // The map is drawn again every `shadowInterval` frames and read with the matrix it was drawn with in
    // between: things move a frame's step at most, and the depth pass is a good part of the frame. Under
    // a view that holds still it is drawn whenever the picture is drawn whole, and for a region round what
    // moved, so that a shadow is never left behind where its caster was.
    if (region_)
        f.redrawSun = f.shadows && (!pass.sunFresh || !pass.sunChanges.empty());
    else if (pass.output != 0)
        f.redrawSun = f.shadows;
    else
        f.redrawSun =
            f.shadows && (!pass.sunFresh || ++pass.sunAge >= std::max(1, pass.options.shadowInterval));
    if (f.redrawSun && region_ && pass.sunFresh && !pass.sunOwed) {
        // The map is whole and drawn with this view's matrix: only the texels round what moved change.
        f.sunPatch = SunPatch(pass);
        f.redrawSun = f.sunPatch.has_value();
        pass.sunChanges.clear();
        return;
    }
    pass.sunChanges.clear();
    if (f.redrawSun) {
        pass.sunAge = 0;
        pass.sunFresh = true;
        const Matrix4 inv = glm::inverse(f.view.view);
        const Vector3 forward = -Vector3(inv[2]);
        Vector3 focus = f.view.eye + forward * 30.0f;
        focus.y = 0.0f;
        pass.sunMatrix = gl::SunMatrix(focus, kSun, kSunRadius, pass.shadowMap.size());
    }
}

void GlRenderer::DrawShadowMap(const SceneFrame& f) {
    Gpu& g = *gpu_;
    ScenePass& pass = g.scene;
    if (!f.redrawSun && !pass.sunOwed) return;
    pass.sunOwed = false;
    const Matrix4& sunMatrix = pass.sunMatrix;
    // The whole map, whatever region of the picture is drawn, or only the patch round what moved.
    glDisable(GL_SCISSOR_TEST);
    Vector2 patchLo(-1.0f), patchHi(1.0f);
    if (f.sunPatch) {
        const GlRenderer::Region& r = *f.sunPatch;
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.width, r.height);
        const float texel = 2.0f / float(pass.shadowMap.size());
        patchLo = Vector2(float(r.x), float(r.y)) * texel - 1.0f;
        patchHi = patchLo + Vector2(float(r.width), float(r.height)) * texel;
    }
    pass.shadowMap.Begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(pass.depthProgram);
    const GpuShape* bound = nullptr;
    for (const MeshDraw& d : g.opaque) {
        if (!d.castsShadow) continue;
        // Seen from the sun the map is orthographic: a sphere covers its radius round its middle. What
        // lies beyond the map (the far end of the track) or the patch casts nothing into it.
        const Vector2 at(sunMatrix * Vector4(d.centre, 1.0f));
        const float r = d.radius / kSunRadius;
        if (glm::any(glm::lessThan(at + r, patchLo)) || glm::any(glm::greaterThan(at - r, patchHi))) continue;
        if (d.shape != bound) {
            glBindVertexArray(d.shape->vao);
            bound = d.shape;
        }
        const Matrix4 m = sunMatrix * d.model;
        glUniformMatrix4fv(pass.sunModel, 1, GL_FALSE, glm::value_ptr(m));
        glDrawElements(GL_TRIANGLES, d.shape->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    // Rendered to the end before the picture samples it: a driver that draws in tiles would otherwise
    // finish the map again for every mesh that reads it.
    glFlush();
    glBindFramebuffer(GL_FRAMEBUFFER, pass.output);
    glViewport(0, 0, GLsizei(f.size.x), GLsizei(f.size.y));
    ClipToRegion();
}

void GlRenderer::BeginPicture(SceneFrame& f) {
    ScenePass& pass = gpu_->scene;
    f.multisampled = pass.multisample.Begin(int(f.size.x), int(f.size.y), pass.options.samples);
    // The post pass's program is built the first time a frame needs it; a driver that will not build it
    // draws the edges as they are.
    if (!f.multisampled && pass.options.postAntialias && !pass.fxaaFailed && !pass.fxaaProgram) {
        pass.fxaaProgram = gl::BuildProgram(gl::kPostVertex, gl::kFxaaFragment, "fxaa");
        pass.fxaaFailed = !pass.fxaaProgram;
        if (pass.fxaaProgram) {
            glUseProgram(pass.fxaaProgram);
            glUniform1i(glGetUniformLocation(pass.fxaaProgram, "uScene"), 0);
            pass.fxaaTexel = glGetUniformLocation(pass.fxaaProgram, "uTexel");
        }
    }
    f.post = !f.multisampled && pass.fxaaProgram && pass.post.Begin(int(f.size.x), int(f.size.y));
    if (f.multisampled || f.post) glViewport(0, 0, GLsizei(f.size.x), GLsizei(f.size.y));
    // The ground's colour: the sky draws only the rows above where the picture is plain ground.
    glClearColor(f.below.r, f.below.g, f.below.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, f.shadows ? pass.shadowMap.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawOpaque(const SceneFrame& f) {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    DrawMeshes(*gpu_, f, gpu_->opaque, true, stats_);
}

void GlRenderer::DrawSky(const SceneFrame& f) {
    // Only in the rows where the sky is more than the plain ground: under multisampling a software
    // rasterizer shades even the hidden pixels.
    ScenePass& pass = gpu_->scene;
    glDepthMask(GL_FALSE);
    const Matrix4 invViewProj = glm::inverse(f.view.viewProj);
    // A ground of bands needs every row; its shader is still far cheaper than a mesh's over those pixels.
    const bool ground = f.look && f.look->hasGround;
    const int skyFrom = ground ? 0 : SkyRowsFrom(f.view, invViewProj, f.size);
    glUseProgram(pass.skyProgram);
    glUniformMatrix4fv(pass.sky.invViewProj, 1, GL_FALSE, glm::value_ptr(invViewProj));
    glUniform3fv(pass.sky.top, 1, glm::value_ptr(f.skyTop));
    glUniform3fv(pass.sky.horizon, 1, glm::value_ptr(f.skyHorizon));
    glUniform3fv(pass.sky.below, 1, glm::value_ptr(f.below));
    glUniform3fv(pass.sky.ground, 1,
                 glm::value_ptr(ground ? Vector3(f.look->groundHeight, f.look->groundBandLength, 1.0f)
                                       : Vector3(0.0f)));
    glUniform3fv(pass.sky.band, 1, glm::value_ptr(ground ? f.look->groundBand : f.below));
    glUniform3fv(pass.sky.fogColor, 1, glm::value_ptr(f.fog));
    glUniform2fv(pass.sky.fog, 1, glm::value_ptr(f.look ? f.look->fogRange : Vector2(60.0f, 160.0f)));
    glBindVertexArray(pass.emptyVao);
    Region rows{0, skyFrom, int(f.size.x), int(f.size.y) - skyFrom};
    if (region_) {
        const int top = std::min(rows.y + rows.height, region_->y + region_->height);
        rows = {region_->x, std::max(rows.y, region_->y), region_->width, 0};
        rows.height = top - rows.y;
    }
    if (rows.height > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(rows.x, rows.y, rows.width, rows.height);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
        ClipToRegion();
        ++stats_.drawCalls;
    }
}

void GlRenderer::DrawTransparent(const SceneFrame& f) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Through a transparent mesh its far side shows.
    DrawMeshes(*gpu_, f, gpu_->transparent, false, stats_);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawSprites(const SceneFrame& f) {
    Gpu& g = *gpu_;
    if (!g.sprites.empty()) {
        glUseProgram(g.flatProgram);
        glUniformMatrix4fv(g.flat.viewProj, 1, GL_FALSE, glm::value_ptr(f.view.viewProj));
        for (const SpriteDraw& s : g.sprites)
            g.batch.AddQuad(s.corners, {0.0f, 0.0f}, {1.0f, 1.0f}, s.color, s.detail,
                            {float(int(s.shape)), 1.0f, 0.0f, -1.0f});
        stats_.flatQuads += int(g.sprites.size());
        g.batch.Flush();
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

namespace {

// A region grows by this many pixels round what changed: the edges' smoothing reads a few pixels away,
// and a part's box is rounded to whole pixels.
constexpr int kRegionMargin = 4;
// A region larger than this share of the picture is drawn whole: a copy of the rest would not pay.
constexpr float kRegionMostShare = 0.5f;
// A shadow falls at most this far below the lowest point of what casts it (onto the track under it).
constexpr float kShadowDrop = 2.0f;

struct Pixels {
    Vector2 lo{0.0f}, hi{0.0f};
    bool empty = true;
    void Add(Vector2 p) {
        lo = empty ? p : glm::min(lo, p);
        hi = empty ? p : glm::max(hi, p);
        empty = false;
    }
};

}  // namespace

std::optional<GlRenderer::Region> GlRenderer::ChangedRegion(const FrameDigest& before, const FrameDigest& now,
                                                            Vector2 size) {
    if (!before.boxes || !now.boxes) return std::nullopt;
    const HitEffects* fx = rt_.Find<HitEffects>();
    const View view = ViewOf(rt_, size, fx ? fx->ShakeOffset() : Vector3(0.0f));
    Pixels changed;
    bool bounded = true;
    const Vector2 origin = Input::ReferenceToWindow(Vector2(0.0f), size);
    const float scale = Input::ReferenceScale(size);
    auto add = [&](const FramePart& part) {
        if (part.canvas) {
            // Canvas units to the picture's pixels, up from the bottom.
            for (Vector2 p : {Vector2(part.lo), Vector2(part.hi)})
                changed.Add({origin.x + p.x * scale, size.y - origin.y + p.y * scale});
            return;
        }
        gpu_->scene.sunChanges.emplace_back(part.lo, part.hi);
        // The box and its shadow: the box swept along the sun's light down to below its lowest point.
        const float drop = (part.hi.y - part.lo.y + kShadowDrop) / -kSun.y;
        for (int i = 0; i < 16; ++i) {
            Vector3 p(i & 1 ? part.hi.x : part.lo.x, i & 2 ? part.hi.y : part.lo.y,
                      i & 4 ? part.hi.z : part.lo.z);
            if (i & 8) p += kSun * drop;
            const Vector4 clip = view.viewProj * Vector4(p, 1.0f);
            // Behind the eye a point has no place on the picture.
            if (clip.w < 1e-3f) {
                bounded = false;
                return;
            }
            changed.Add({(clip.x / clip.w * 0.5f + 0.5f) * size.x, (clip.y / clip.w * 0.5f + 0.5f) * size.y});
        }
    };
    gpu_->scene.sunChanges.clear();
    std::unordered_map<const void*, const FramePart*> earlier;
    earlier.reserve(before.parts.size());
    for (const FramePart& p : before.parts)
        earlier.emplace(p.key, &p);
    for (const FramePart& p : now.parts) {
        auto it = earlier.find(p.key);
        if (it != earlier.end()) {
            const FramePart* was = it->second;
            earlier.erase(it);
            if (was->digest == p.digest && was->canvas == p.canvas) continue;
            add(*was);
        }
        add(p);
        if (!bounded) return std::nullopt;
    }
    // What was drawn and is gone.
    for (const auto& [key, was] : earlier)
        add(*was);
    if (!bounded) return std::nullopt;
    Region r;
    if (!changed.empty) {
        const Vector2 lo = glm::max(glm::floor(changed.lo) - float(kRegionMargin), Vector2(0.0f));
        const Vector2 hi = glm::min(glm::ceil(changed.hi) + float(kRegionMargin), size);
        if (hi.x > lo.x && hi.y > lo.y) r = {int(lo.x), int(lo.y), int(hi.x - lo.x), int(hi.y - lo.y)};
    }
    if (float(r.width) * float(r.height) > kRegionMostShare * size.x * size.y) return std::nullopt;
    return r;
}

void GlRenderer::Resolve(const SceneFrame& f) {
    ScenePass& pass = gpu_->scene;
    if (f.multisampled) {
        pass.multisample.Resolve(pass.output);
    } else if (f.post) {
        glBindFramebuffer(GL_FRAMEBUFFER, pass.output);
        glViewport(0, 0, GLsizei(f.size.x), GLsizei(f.size.y));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(pass.fxaaProgram);
        glUniform2f(pass.fxaaTexel, 1.0f / float(pass.post.width()), 1.0f / float(pass.post.height()));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.post.texture());
        glBindVertexArray(pass.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDepthMask(GL_TRUE);
        ++stats_.drawCalls;
    } else {
        return;
    }
    glViewport(0, 0, GLsizei(f.size.x), GLsizei(f.size.y));
}

}  // namespace engine
