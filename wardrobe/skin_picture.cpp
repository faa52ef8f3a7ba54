#include "wardrobe/skin_picture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/geometry.h"
#include "engine/render/render_assets.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

constexpr Vector4 kShadow{0.3f, 0.32f, 0.4f, 1.0f};
// A built surface is drawn as columns of this width (walker units) standing from its lowest to its highest
// point along the column: its side outline.
constexpr float kColumn = 0.2f;

const char* SpriteOf(engine::MeshShape shape) {
    switch (shape) {
        case engine::MeshShape::Sphere:
            return "UICircle";
        case engine::MeshShape::Cone:
            return "UITriangle";
        default:
            return "UIRounded";
    }
}

// Seen from the side: forward (z) across the picture, up (y) up.
Vector2 Side(Vector3 p) {
    return {p.z, p.y};
}

void AddPart(std::vector<SkinPicture::Part>& parts, const char* sprite, Vector2 lo, Vector2 hi, float angle,
             Vector2 size, Vector4 color, bool context, float clipTop) {
    if (lo.y >= clipTop) return;
    Vector2 center = (lo + hi) * 0.5f;
    if (hi.y > clipTop) {
        hi.y = clipTop;
        center = (lo + hi) * 0.5f;
        size = hi - lo;
        angle = 0.0f;
    }
    parts.push_back({.sprite = sprite,
                     .center = center,
                     .size = size,
                     .angle = angle,
                     .color = color,
                     .context = context});
}

// A primitive as one sprite: turned in the picture's plane when it is turned about x alone, otherwise the
// box its turned corners span.
void AddPrimitive(std::vector<SkinPicture::Part>& parts, const engine::MeshPart& p, Vector3 origin,
                  Vector4 color, bool context, float clipTop) {
    const Vector2 at = Side(origin + p.offset);
    if (p.rotation.y == 0.0f && p.rotation.z == 0.0f) {
        const Vector2 size = Side(p.size);
        AddPart(parts, SpriteOf(p.shape), at - size * 0.5f, at + size * 0.5f, -p.rotation.x, size, color,
                context, clipTop);
        return;
    }
    const engine::Quaternion q = engine::Euler(p.rotation);
    Vector2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1 ? 0.5f : -0.5f) * p.size.x, (i & 2 ? 0.5f : -0.5f) * p.size.y,
                             (i & 4 ? 0.5f : -0.5f) * p.size.z};
        const Vector2 c = Side(q * corner);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    AddPart(parts, SpriteOf(p.shape), at + lo, at + hi, 0.0f, hi - lo, color, context, clipTop);
}

// A built surface as the columns of its side outline, from its placed triangles.
void AddSurface(std::vector<SkinPicture::Part>& parts, const engine::MeshPart& p, Vector3 origin,
                Vector4 color, bool context, float clipTop) {
    const engine::ShapeMesh& m = *p.surface;
    const engine::Quaternion q = engine::Euler(p.rotation);
    std::vector<Vector2> placed;
    placed.reserve(m.vertices.size());
    float z0 = 1e9f, z1 = -1e9f;
    for (const engine::ShapeVertex& v : m.vertices) {
        placed.push_back(Side(origin + p.offset + q * (v.position * p.size)));
        z0 = std::min(z0, placed.back().x);
        z1 = std::max(z1, placed.back().x);
    }
    if (placed.empty()) return;
    const int columns = std::max(1, static_cast<int>(std::ceil((z1 - z0) / kColumn)));
    const float width = (z1 - z0) / static_cast<float>(columns);
    std::vector<Vector2> span(columns, Vector2(1e9f, -1e9f));  // lowest and highest y per column
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector2 a = placed[m.indices[i]], b = placed[m.indices[i + 1]], c = placed[m.indices[i + 2]];
        const float lo = std::min({a.x, b.x, c.x}), hi = std::max({a.x, b.x, c.x});
        const float bottom = std::min({a.y, b.y, c.y}), top = std::max({a.y, b.y, c.y});
        const int first = std::clamp(static_cast<int>((lo - z0) / width), 0, columns - 1);
        const int last = std::clamp(static_cast<int>((hi - z0) / width), 0, columns - 1);
        for (int k = first; k <= last; ++k)
            span[k] = {std::min(span[k].x, bottom), std::max(span[k].y, top)};
    }
    for (int k = 0; k < columns; ++k) {
        if (span[k].x > span[k].y) continue;
        // A little overlap, so neighbouring columns show no seam.
        const float left = z0 + width * static_cast<float>(k) - width * 0.1f;
        const Vector2 lo{left, span[k].x}, hi{left + width * 1.2f, span[k].y};
        AddPart(parts, "", lo, hi, 0.0f, hi - lo, color, context, clipTop);
    }
}

}  // namespace

void SkinPicture::AddMesh(std::vector<Part>& parts, const engine::Mesh& mesh, Vector3 origin, Vector4 color,
                          bool context, float clipTop) {
    for (const engine::MeshPart& p : mesh.parts) {
        // A part with a colour of its own (a white sole) keeps it; context parts are one plain colour.
        const Vector4 tint = context ? color : p.ownColor ? p.tint : color * p.tint;
        if (p.shape == engine::MeshShape::Surface) {
            if (p.surface) AddSurface(parts, p, origin, tint, context, clipTop);
        } else {
            AddPrimitive(parts, p, origin, tint, context, clipTop);
        }
    }
}

SkinPicture* SkinPicture::Build(engine::GameObject* icon, const std::vector<Part>& parts, Vector2 box) {
    auto* picture = icon->AddComponent<SkinPicture>();
    if (parts.empty()) return picture;
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Part& p : parts) {
        // A turned part counts as the circle around it.
        const Vector2 half = p.angle == 0.0f ? p.size * 0.5f : Vector2(glm::length(p.size) * 0.5f);
        lo = glm::min(lo, p.center - half);
        hi = glm::max(hi, p.center + half);
    }
    const Vector2 extent = glm::max(hi - lo, Vector2(1e-3f));
    const float scale = std::min(box.x / extent.x, box.y / extent.y);
    const Vector2 mid = (lo + hi) * 0.5f;
    int n = 0;
    for (const Part& p : parts) {
        engine::Image* image = ui::MakeImage(icon, "Part" + std::to_string(n++), ui::kCenter,
                                             (p.center - mid) * scale, p.size * scale, p.sprite, p.color);
        image->raycastTarget = false;
        if (p.angle != 0.0f) image->transform->SetLocalEulerAngles({0.0f, 0.0f, p.angle});
        picture->drawn_.push_back({image, p.color, p.context});
    }
    return picture;
}

void SkinPicture::SetSilhouette(bool on) {
    silhouette_ = on;
    for (const Drawn& d : drawn_) {
        if (!d.image || d.context) continue;
        d.image->color = on ? Vector4(kShadow.x, kShadow.y, kShadow.z, d.color.w) : d.color;
    }
}

}  // namespace stompwalk
