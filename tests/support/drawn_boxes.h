#pragma once
// Where a hierarchy's meshes are drawn, primitive by primitive, as the scene pass places them: each object's
// local placement, squashed by its deformer, times its parent's. Each box is the world matrix that maps the
// unit cube [-0.5, 0.5]^3 onto one primitive's bounding box.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"

namespace stompwalk::test {

inline void AddPartBoxes(const engine::Mesh* mesh, const engine::Matrix4& world,
                         std::vector<engine::Matrix4>& out) {
    if (!mesh) return;
    for (const engine::MeshPart& p : mesh->parts) {
        engine::Vector3 centre(0.0f), extent = p.size;
        if (p.shape == engine::MeshShape::Surface && p.surface && !p.surface->vertices.empty()) {
            engine::Vector3 a = p.surface->vertices.front().position, b = a;
            for (const engine::ShapeVertex& v : p.surface->vertices) {
                a = glm::min(a, v.position);
                b = glm::max(b, v.position);
            }
            centre = (a + b) * 0.5f * p.size;
            extent = (b - a) * p.size;
        }
        const engine::Matrix4 part =
            glm::translate(engine::Matrix4(1.0f), p.offset) * glm::mat4_cast(engine::Euler(p.rotation)) *
            glm::translate(engine::Matrix4(1.0f), centre) *
            glm::scale(engine::Matrix4(1.0f), glm::max(extent, engine::Vector3(1e-3f)));
        out.push_back(world * part);
    }
}

// The boxes of `obj` and everything active below it.
inline void DrawnBoxes(const engine::GameObject& obj, std::vector<engine::Matrix4>& out) {
    if (!obj.activeInHierarchy()) return;
    const engine::Transform& t = *obj.transform;
    // The scene pass squashes an object and its subtree by every deformer on the way down.
    std::vector<const engine::GameObject*> chain;
    for (const engine::Transform* p = t.parent(); p; p = p->parent())
        chain.push_back(p->gameObject);
    engine::Matrix4 world(1.0f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const engine::Transform& pt = *(*it)->transform;
        world = world * glm::translate(engine::Matrix4(1.0f), pt.localPosition()) *
                glm::mat4_cast(pt.localRotation()) * glm::scale(engine::Matrix4(1.0f), pt.localScale());
        if (auto* pc = (*it)->GetComponent<engine::PointCache>(); pc && pc->enabled())
            world = world * glm::scale(engine::Matrix4(1.0f), pc->Deformation());
    }
    struct Walker {
        std::vector<engine::Matrix4>& out;
        void Walk(const engine::GameObject& o, engine::Matrix4 world) {
            if (!o.activeSelf()) return;
            const engine::Transform& tr = *o.transform;
            world = world * glm::translate(engine::Matrix4(1.0f), tr.localPosition()) *
                    glm::mat4_cast(tr.localRotation()) * glm::scale(engine::Matrix4(1.0f), tr.localScale());
            if (auto* pc = o.GetComponent<engine::PointCache>(); pc && pc->enabled())
                world = world * glm::scale(engine::Matrix4(1.0f), pc->Deformation());
            if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->enabled())
                AddPartBoxes(r->mesh.get(), world, out);
            if (auto* r = o.GetComponent<engine::SkinnedMeshRenderer>(); r && r->enabled())
                AddPartBoxes(r->sharedMesh.get(), world, out);
            for (const auto& child : o.children())
                Walk(*child, world);
        }
    } walker{out};
    walker.Walk(obj, world);
}

inline std::vector<engine::Matrix4> DrawnBoxes(const engine::GameObject& obj) {
    std::vector<engine::Matrix4> out;
    DrawnBoxes(obj, out);
    return out;
}

// The highest point of the boxes.
inline float DrawnTop(const std::vector<engine::Matrix4>& boxes) {
    float top = -1e9f;
    for (const engine::Matrix4& m : boxes)
        for (int c = 0; c < 8; ++c) {
            const engine::Vector4 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                         (c & 4) ? 0.5f : -0.5f, 1.0f);
            top = std::max(top, (m * corner).y);
        }
    return top;
}

// Whether the segment from `from` to `to` passes through the box (slab test in the box's own space).
inline bool SegmentHitsBox(const engine::Vector3& from, const engine::Vector3& to,
                           const engine::Matrix4& box) {
    const engine::Matrix4 inv = glm::inverse(box);
    const engine::Vector3 o = engine::Vector3(inv * engine::Vector4(from, 1.0f));
    const engine::Vector3 d = engine::Vector3(inv * engine::Vector4(to, 1.0f)) - o;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(o[i]) > 0.5f) return false;
            continue;
        }
        float a = (-0.5f - o[i]) / d[i], b = (0.5f - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace stompwalk::test
