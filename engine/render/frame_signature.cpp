#include "engine/render/frame_signature.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/camera.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/fracture.h"
#include "engine/render/hit_effects.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer.h"

namespace engine {
namespace {

// FNV-1a over the bytes of what is added.
class Digest {
  public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const Vector2& v) { Bytes(&v[0], sizeof(float) * 2); }
    void Add(const Vector3& v) { Bytes(&v[0], sizeof(float) * 3); }
    void Add(const Vector4& v) { Bytes(&v[0], sizeof(float) * 4); }
    void Add(const Quaternion& q) {
        const float f[4] = {q.x, q.y, q.z, q.w};
        Bytes(f, sizeof f);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

class SceneDigest {
  public:
    SceneDigest(Digest& d, double now) : d_(d), now_(now) {}
    bool animated = false;

    void Walk(const GameObject& obj) {
        if (!obj.activeSelf()) return;
        // The canvases are digested in their draw order below.
        if (obj.GetComponent<Canvas>()) return;
        d_.Add(&obj);
        const Transform& t = *obj.transform;
        d_.Add(t.localPosition());
        d_.Add(t.localRotation());
        d_.Add(t.localScale());
        for (const auto& c : obj.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                AddMesh(mr->mesh.get(), mr->material.get());
                d_.Add(mr->castShadows);
            } else if (auto* sm = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                AddMesh(sm->sharedMesh.get(), sm->material.get());
                d_.Add(sm->castShadows);
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                d_.Add(sr->sprite.get());
                if (sr->sprite) {
                    d_.Add(sr->sprite->color);
                    d_.Add(sr->sprite->detailColor);
                    d_.Add(sr->sprite->shape);
                    d_.Add(sr->sprite->size);
                }
                d_.Add(sr->color);
                d_.Add(sr->flipX);
                d_.Add(sr->flipY);
                d_.Add(sr->drawOffset);
                d_.Add(sr->sortingOrder);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                d_.Add(ps->particleCount());
                d_.Add(ps->burst.palette.empty());
                for (const Particle& p : ps->particles()) {
                    d_.Add(p.position);
                    d_.Add(p.color);
                    d_.Add(p.size);
                    d_.Add(p.age);
                    d_.Add(p.lifetime);
                }
            } else if (auto* pc = dynamic_cast<PointCache*>(comp)) {
                d_.Add(pc->Deformation());
            } else if (auto* piece = dynamic_cast<FracturePiece*>(comp)) {
                d_.Add(piece->size);
                d_.Add(piece->color);
            } else if (auto* hit = dynamic_cast<HitFlash*>(comp)) {
                animated |= hit->Amount(now_) > 0.0f;
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                d_.Add(cam->fieldOfView);
                d_.Add(cam->nearClipPlane);
                d_.Add(cam->farClipPlane);
                d_.Add(cam->backgroundColor);
                d_.Add(obj.tag);
            }
        }
        for (const auto& child : obj.children())
            Walk(*child);
        // The end of the children, so that moving an object to another parent changes the digest.
        d_.Add(std::uint8_t(0xff));
    }

  private:
    void AddMesh(const Mesh* mesh, const Material* material) {
        d_.Add(mesh);
        d_.Add(material);
        if (!mesh || !material) return;
        d_.Add(material->name);
        d_.Add(material->color);
        d_.Add(material->secondColor.has_value());
        if (material->secondColor) d_.Add(*material->secondColor);
        d_.Add(material->texture);
        animated |= material->texture == "sparkle";
    }

    Digest& d_;
    double now_;
};

void AddCanvases(Runtime& rt, Digest& d) {
    // The focus ring is drawn round the focused widget's corners, which the graphics add below.
    d.Add(static_cast<const void*>(rt.Get<UIPointer>().focused()));
    std::vector<Graphic*> graphics;
    for (Canvas* canvas : rt.Get<UIPointer>().CanvasesInDrawOrder()) {
        d.Add(canvas);
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (Graphic* g : graphics) {
            RectTransform* rect = g->rectTransform();
            if (!rect) continue;
            const Vector4 color = g->DrawColor();
            if (color.a <= 0.0f) continue;
            d.Add(g);
            d.Add(color);
            for (const Vector3& corner : rect->GetWorldCorners())
                d.Add(corner);
            if (auto* image = dynamic_cast<Image*>(g)) {
                d.Add(image->sprite);
                d.Add(image->type);
                d.Add(image->fillMethod);
                d.Add(image->fillOrigin);
                d.Add(image->fillClockwise);
                d.Add(image->fillAmount());
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                d.Add(text->text);
                d.Add(text->fontSize);
                d.Add(text->alignment);
                d.Add(text->font);
                d.Add(text->lineSpacing);
                d.Add(text->outlineColor);
                d.Add(text->outlineWidth);
            }
        }
    }
}

}  // namespace

std::uint64_t FrameSignature(Runtime& rt, Vector2 drawableSize) {
    Digest d;
    d.Add(drawableSize);
    SceneDigest scene(d, rt.time.unscaledTime);
    // The active scene's settings give the sky, the fog and the materials it recolours.
    if (const Scene* active = rt.scenes.activeScene()) {
        d.Add(active);
        d.Add(active->name);
    }
    for (Scene* s : rt.scenes.loadedScenes()) {
        if (!s) continue;
        d.Add(s);
        for (const auto& root : s->roots())
            scene.Walk(*root);
    }
    AddCanvases(rt, d);
    // Hit effects and flashes move on their own clock.
    const HitEffects* fx = rt.Find<HitEffects>();
    if (scene.animated || (fx && fx->animating())) d.Add(rt.time.unscaledTime);
    return d.value();
}

}  // namespace engine
