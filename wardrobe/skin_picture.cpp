#include "wardrobe/skin_picture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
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

}  // namespace

void SkinPicture::AddMesh(std::vector<Part>& parts, const engine::Mesh& mesh, Vector3 origin, Vector4 color,
                          bool context, float clipTop) {
    for (const engine::MeshPart& p : mesh.parts) {
        // Seen from the side: forward (z) across, up (y) up; a turn about x stays in the picture's plane.
        Vector2 center{origin.z + p.offset.z, origin.y + p.offset.y};
        Vector2 size{p.size.z, p.size.y};
        const float top = center.y + size.y * 0.5f;
        if (top > clipTop) {
            const float bottom = center.y - size.y * 0.5f;
            if (bottom >= clipTop) continue;
            size.y = clipTop - bottom;
            center.y = bottom + size.y * 0.5f;
        }
        parts.push_back({.sprite = SpriteOf(p.shape),
                         .center = center,
                         .size = size,
                         .angle = -p.rotation.x,
                         .color = color * p.tint,
                         .context = context});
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
