#include <algorithm>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/camera.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/fracture.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gpu_state.h"
#include "engine/render/renderer.h"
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
};

View ViewOf(Runtime& rt, Vector2 size) {
    View v;
    if (Camera* cam = Camera::main(rt)) {
        cam->pixelWidth = int(size.x);
        cam->pixelHeight = int(size.y);
        v.view = cam->worldToCameraMatrix();
        v.viewProj = cam->projectionMatrix() * v.view;
        v.eye = cam->transform->position();
        v.right = cam->transform->right();
        v.up = cam->transform->up();
        v.sky = cam->backgroundColor;
        return v;
    }
    v.view = glm::lookAt(kDefaultEye, kDefaultTarget, Vector3(0.0f, 1.0f, 0.0f));
    v.viewProj = glm::perspective(glm::radians(60.0f), size.x / size.y, 0.3f, 1000.0f) * v.view;
    v.eye = kDefaultEye;
    const Matrix4 inv = glm::inverse(v.view);
    v.right = Vector3(inv[0]);
    v.up = Vector3(inv[1]);
    return v;
}

Matrix4 LocalMatrix(const Transform& t) {
    return glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4(1.0f), t.localScale());
}

// Collects what the scene draws, walking the active hierarchy once with the world matrices.
class Collector {
  public:
    Collector(GlRenderer::Gpu& gpu, const View& view) : gpu_(gpu), view_(view) {}

    void Walk(const GameObject& obj, const Matrix4& parent) {
        if (!obj.activeSelf()) return;
        Matrix4 world = parent * LocalMatrix(*obj.transform);
        // The canvases draw their own way, after the scene.
        if (obj.GetComponent<Canvas>()) return;
        for (const auto& c : obj.components())
            if (auto* pc = dynamic_cast<const PointCache*>(c.get()); pc && pc->enabled())
                world = world * glm::scale(Matrix4(1.0f), pc->Deformation());
        for (const auto& c : obj.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                AddMesh(mr->mesh.get(), mr->material.get(), world);
            } else if (auto* sm = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                AddMesh(sm->sharedMesh.get(), sm->material.get(), world);
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                AddSprite(*sr, world);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                AddParticles(*ps);
            } else if (auto* piece = dynamic_cast<FracturePiece*>(comp)) {
                AddPart(gpu_.Shape(MeshShape::Box, piece->size),
                        world * glm::scale(Matrix4(1.0f), piece->size), piece->color, std::nullopt,
                        MeshPattern::Plain);
            }
        }
        for (const auto& child : obj.children())
            Walk(*child, world);
    }

  private:
    void AddMesh(const Mesh* mesh, const Material* material, const Matrix4& world) {
        if (!mesh || !material) return;
        for (const MeshPart& part : mesh->parts) {
            const Matrix4 m = world * glm::translate(Matrix4(1.0f), part.offset) *
                              glm::mat4_cast(Euler(part.rotation)) * glm::scale(Matrix4(1.0f), part.size);
            const GpuShape& shape = part.shape == MeshShape::Surface && part.surface
                                        ? gpu_.Surface(part.surface)
                                        : gpu_.Shape(part.shape, part.size);
            if (part.ownColor)
                AddPart(shape, m, part.tint, std::nullopt, MeshPattern::Plain);
            else
                AddPart(shape, m, material->color * part.tint, material->secondColor,
                        PatternOf(material->texture, material->secondColor.has_value()));
        }
    }

    void AddPart(const GpuShape& shape, const Matrix4& model, Vector4 color, std::optional<Vector4> second,
                 MeshPattern pattern) {
        MeshDraw d{.shape = &shape, .model = model, .color = color, .pattern = int(pattern)};
        if (second) d.second = *second;
        d.depth = -(view_.view * model[3]).z;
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
            d.corners[i] = Vector3(world * Vector4(local[i].x * fx, local[i].y * fy, 0, 1));
        d.color = sprite->color * sr.color;
        d.detail = sprite->detailColor;
        d.shape = FlatShapeOf(sprite->shape);
        d.sortingOrder = sr.sortingOrder;
        d.depth = -(view_.view * world[3]).z;
        gpu_.sprites.push_back(d);
    }

    void AddParticles(const ParticleSystem& ps) {
        const bool confetti = !ps.burst.palette.empty();
        for (const Particle& p : ps.particles()) {
            const float half = p.size * 0.5f;
            const Vector3 r = view_.right * half, u = view_.up * half;
            SpriteDraw d;
            d.corners[0] = p.position - r - u;
            d.corners[1] = p.position - r + u;
            d.corners[2] = p.position + r + u;
            d.corners[3] = p.position + r - u;
            d.color = p.color;
            // Fades out over the last third of its life.
            const float left = p.lifetime > 0.0f ? (p.lifetime - p.age) / (p.lifetime / 3.0f) : 1.0f;
            d.color.a *= std::clamp(left, 0.0f, 1.0f);
            d.shape = confetti ? gl::FlatShape::Square : gl::FlatShape::SoftCircle;
            d.depth = -(view_.view * Vector4(p.position, 1.0f)).z;
            gpu_.sprites.push_back(d);
        }
    }

    GlRenderer::Gpu& gpu_;
    const View& view_;
};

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
    return hasSecondColor ? MeshPattern::Stripes : MeshPattern::Plain;
}

void GlRenderer::DrawScene(Vector2 size) {
    Gpu& g = *gpu_;
    const View view = ViewOf(rt_, size);
    g.opaque.clear();
    g.transparent.clear();
    g.sprites.clear();
    Collector collect(g, view);
    for (Scene* scene : rt_.scenes.loadedScenes()) {
        if (!scene) continue;
        for (const auto& root : scene->roots())
            collect.Walk(*root, Matrix4(1.0f));
    }

    glClearColor(view.sky.r, view.sky.g, view.sky.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);

    glUseProgram(g.meshProgram);
    glUniformMatrix4fv(g.mesh.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    const Vector3 light = glm::normalize(Vector3(-0.35f, -1.0f, 0.45f));
    glUniform3fv(g.mesh.lightDir, 1, glm::value_ptr(light));
    glUniform3fv(g.mesh.eye, 1, glm::value_ptr(view.eye));
    glUniform3f(g.mesh.fogColor, view.sky.r, view.sky.g, view.sky.b);
    glUniform2f(g.mesh.fog, 60.0f, 160.0f);
    glUniform1f(g.mesh.time, float(rt_.time.unscaledTime));
    auto drawMeshes = [&](std::vector<MeshDraw>& list) {
        const GpuShape* bound = nullptr;
        for (const MeshDraw& d : list) {
            if (d.shape != bound) {
                glBindVertexArray(d.shape->vao);
                bound = d.shape;
            }
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
            glUniformMatrix4fv(g.mesh.model, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniformMatrix3fv(g.mesh.normal, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4fv(g.mesh.color, 1, glm::value_ptr(d.color));
            glUniform4fv(g.mesh.second, 1, glm::value_ptr(d.second));
            glUniform1i(g.mesh.pattern, d.pattern);
            glDrawElements(GL_TRIANGLES, d.shape->count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
        stats_.meshParts += int(list.size());
    };
    // Grouped by shape: fewer vertex array switches, and near to far so that the depth test culls early.
    std::sort(g.opaque.begin(), g.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.shape != b.shape ? a.shape < b.shape : a.depth < b.depth;
    });
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawMeshes(g.opaque);

    std::sort(g.transparent.begin(), g.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawMeshes(g.transparent);
    glBindVertexArray(0);

    if (!g.sprites.empty()) {
        std::stable_sort(g.sprites.begin(), g.sprites.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
            return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.depth > b.depth;
        });
        glUseProgram(g.flatProgram);
        glUniformMatrix4fv(g.flat.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
        for (const SpriteDraw& s : g.sprites)
            g.batch.AddQuad(s.corners, {0.0f, 0.0f}, {1.0f, 1.0f}, s.color, s.detail,
                            {float(int(s.shape)), 1.0f, 0.0f, -1.0f});
        stats_.flatQuads += int(g.sprites.size());
        g.batch.Flush();
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

}  // namespace engine
