/*
 * Boils a frame down to two hashes and a list of drawn things with their boxes, so that frames can
 * be compared without drawing them. Take feeds two running digests, one for the whole picture and
 * one for what alters all of it. The scene walk comes first and hands each object's digest down to
 * its children; the canvases follow, and there the view digest is folded into the whole one.
 * Anything that belongs to the view must therefore be added before the canvases are. Objects and
 * graphics are hashed by address, so digests compare only within one run of the program.
 */
#include "engine/render/frame_signature.h"

#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/camera.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/fracture.h"
#include "engine/render/geometry.h"
#include "engine/render/hit_effects.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer.h"

namespace engine {
namespace {

// FNV-1a over the bytes of what is added.
class Digest {
  public:
    // Each byte is mixed into the result of those before it, so the order of the Add calls is part
    // of the value. Floats count by their bits: 0.0f and -0.0f are equal but digest differently.
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    void Add(const T& value) {
        // A pointer passes this check and is hashed as an address, without a look at what it
        // points to. A struct with padding passes too, though its padding bytes may hold anything,
        // so add such a type field by field.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Add(const std::string& s) {
        // The length keeps neighbouring strings apart: "ab" then "c" would otherwise give the same
        // bytes as "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const Vector2& v) { Bytes(&v[0], sizeof(float) * 2); }
    void Add(const Vector3& v) { Bytes(&v[0], sizeof(float) * 3); }
    void Add(const Vector4& v) { Bytes(&v[0], sizeof(float) * 4); }
    void Add(const Quaternion& q) {
        // Copied out by name, so the digest does not depend on the order in which the library
        // stores the components.
        const float f[4] = {q.x, q.y, q.z, q.w};
        Bytes(f, sizeof f);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// A box grown to hold what is added to it.
struct PartBox {
    Vector3 lo{0.0f}, hi{0.0f};
    bool empty = true;
    void Add(Vector3 p, float radius = 0.0f) {
        const Vector3 a = p - Vector3(radius), b = p + Vector3(radius);
        // The first point replaces the initial zeros; merging with them would stretch every box to
        // the origin.
        lo = empty ? a : glm::min(lo, a);
        hi = empty ? b : glm::max(hi, b);
        empty = false;
    }
};

class SceneDigest {
  public:
    SceneDigest(FrameDigest& out, Digest& d, Digest& view, double now)
        : out_(out), d_(d), view_(view), now_(now), boxes_(out.boxes) {}
    // Set while walking, when something drawn depends on the time. It is complete only after the
    // last scene has been walked.
    bool animated = false;

    // Depth first. An object's digest starts from its parent's, so a change to an ancestor's
    // placement changes the digest of everything active below it. An inactive object returns
    // before anything is added, and its children are left out with it.
    void Walk(const GameObject& obj, const Matrix4& parent, std::uint64_t parentDigest) {
        if (!obj.activeSelf()) return;
        // The canvases are digested in their draw order below.
        if (obj.GetComponent<Canvas>()) return;
        Digest own;
        own.Add(parentDigest);
        own.Add(&obj);
        const Transform& t = *obj.transform;
        own.Add(t.localPosition());
        own.Add(t.localRotation());
        own.Add(t.localScale());
        // As the scene pass places them: a point cache scales what its object draws and what is below.
        Matrix4 world = parent;
        // Only the boxes need the world matrix. The digest gets by without it, because the chain
        // of local placements from the root already settles where the object is.
        if (boxes_) {
            world = parent * LocalMatrix(t);
            for (const auto& c : obj.components())
                if (auto* pc = dynamic_cast<const PointCache*>(c.get()); pc && pc->enabled())
                    world = world * glm::scale(Matrix4(1.0f), pc->Deformation());
        }
        PartBox box;
        for (const auto& c : obj.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                AddMesh(own, box, world, mr->mesh.get(), mr->material.get());
                own.Add(mr->castShadows);
            } else if (auto* sm = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                AddMesh(own, box, world, sm->sharedMesh.get(), sm->material.get());
                own.Add(sm->castShadows);
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                own.Add(sr->sprite.get());
                if (sr->sprite) {
                    own.Add(sr->sprite->color);
                    own.Add(sr->sprite->detailColor);
                    own.Add(sr->sprite->shape);
                    own.Add(sr->sprite->size);
                    // The corners go through the world matrix but drawOffset is added afterwards,
                    // so it is in world units and the object's rotation and scale do not affect
                    // it.
                    const Vector2 h = sr->sprite->size * 0.5f;
                    if (boxes_)
                        for (Vector2 corner :
                             {Vector2(-h.x, -h.y), Vector2(-h.x, h.y), Vector2(h.x, h.y), Vector2(h.x, -h.y)})
                            box.Add(Vector3(world * Vector4(corner, 0.0f, 1.0f)) + sr->drawOffset);
                }
                own.Add(sr->color);
                own.Add(sr->flipX);
                own.Add(sr->flipY);
                own.Add(sr->drawOffset);
                own.Add(sr->sortingOrder);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                own.Add(ps->particleCount());
                own.Add(ps->burst.palette.empty());
                // Positions go into the box without the object's matrix: they are taken as being
                // in the world already.
                for (const Particle& p : ps->particles()) {
                    own.Add(p.position);
                    own.Add(p.color);
                    own.Add(p.size);
                    own.Add(p.age);
                    own.Add(p.lifetime);
                    // Facing the camera, a particle's square lies within its size of its middle.
                    if (boxes_) box.Add(p.position, p.size);
                }
            } else if (auto* pc = dynamic_cast<PointCache*>(comp)) {
                own.Add(pc->Deformation());
            } else if (auto* piece = dynamic_cast<FracturePiece*>(comp)) {
                own.Add(piece->size);
                own.Add(piece->color);
                if (boxes_) AddUnit(box, world * glm::scale(Matrix4(1.0f), piece->size));
            } else if (auto* hit = dynamic_cast<HitFlash*>(comp)) {
                // What flashes is this object and everything below it.
                if (hit->Amount(now_) > 0.0f) {
                    // The time enters this object's digest and, through it, those of its children,
                    // so the whole subtree counts as changed whenever the time has advanced.
                    animated = true;
                    own.Add(now_);
                }
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                own.Add(cam->fieldOfView);
                own.Add(cam->nearClipPlane);
                own.Add(cam->farClipPlane);
                own.Add(cam->backgroundColor);
                own.Add(obj.tag);
                // A camera moves the whole picture, wherever it is in the tree.
                view_.Add(own.value());
            }
        }
        d_.Add(own.value());
        // An object without a box still counts in the whole digest but gets no part. When boxes
        // are off, that goes for every scene object.
        if (!box.empty) out_.parts.push_back({&obj, own.value(), box.lo, box.hi, false});
        for (const auto& child : obj.children())
            Walk(*child, world, own.value());
        // The end of the children, so that moving an object to another parent changes the digest.
        d_.Add(std::uint8_t(0xff));
    }

  private:
    // A unit shape drawn with `model` lies within half the sum of its axes round its centre.
    static void AddUnit(PartBox& box, const Matrix4& model) {
        // No corner of the shape is further from the centre than half the three axis lengths added
        // up, even if the matrix shears. With axes of 2, 4 and 6 the radius is 6, while the far
        // corner of a box lies at about 3.7: roomy, but never too small.
        box.Add(Vector3(model[3]), 0.5f * (glm::length(Vector3(model[0])) + glm::length(Vector3(model[1])) +
                                           glm::length(Vector3(model[2]))));
    }

    void AddMesh(Digest& own, PartBox& box, const Matrix4& world, const Mesh* mesh,
                 const Material* material) {
        // Both addresses go in before the null check, so gaining or losing a mesh or a material
        // shows in the digest.
        own.Add(mesh);
        own.Add(material);
        if (!mesh || !material) return;
        own.Add(material->name);
        own.Add(material->color);
        own.Add(material->secondColor.has_value());
        if (material->secondColor) own.Add(*material->secondColor);
        own.Add(material->texture);
        if (material->texture == "sparkle") {
            animated = true;
            own.Add(now_);
        }
        if (!boxes_) return;
        for (const MeshPart& part : mesh->parts) {
            // Applied from right to left: the part is sized, turned, moved to its offset, then
            // placed with the object.
            const Matrix4 m = world * glm::translate(Matrix4(1.0f), part.offset) *
                              glm::mat4_cast(Euler(part.rotation)) * glm::scale(Matrix4(1.0f), part.size);
            // SurfaceExtent dereferences its argument, so a Surface part with no surface has to be
            // caught here; it gets the bound of a unit shape.
            if (part.shape != MeshShape::Surface || !part.surface) {
                AddUnit(box, m);
                continue;
            }
            const FrameDigest::Extent& e = out_.SurfaceExtent(part.surface);
            // The three low bits of i choose low or high on each axis: i = 5 takes hi.x, lo.y and
            // hi.z. All eight corners are needed, since a rotation can make any of them the
            // outermost.
            for (int i = 0; i < 8; ++i) {
                const Vector3 corner(i & 1 ? e.hi.x : e.lo.x, i & 2 ? e.hi.y : e.lo.y,
                                     i & 4 ? e.hi.z : e.lo.z);
                box.Add(Vector3(m * Vector4(corner, 1.0f)));
            }
        }
    }

    FrameDigest& out_;
    Digest& d_;
    Digest& view_;
    double now_;
    bool boxes_;
};

void AddCanvases(Runtime& rt, Digest& d, Digest& view, FrameDigest& out) {
    // The focus ring is drawn round the focused widget's corners, a little outside them.
    const Selectable* focused = rt.Get<UIPointer>().focused();
    view.Add(static_cast<const void*>(focused));
    if (focused)
        if (const RectTransform* rect = focused->rectTransform())
            for (const Vector3& corner : rect->GetWorldCorners())
                view.Add(corner);
    // Makes the whole digest change whenever the view does. Anything added to the view after this
    // line would be missing from the whole.
    d.Add(view.value());
    std::vector<Graphic*> graphics;
    // Runs on across all canvases instead of starting again at each one.
    std::size_t index = 0;
    for (Canvas* canvas : rt.Get<UIPointer>().CanvasesInDrawOrder()) {
        d.Add(canvas);
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (Graphic* g : graphics) {
            RectTransform* rect = g->rectTransform();
            if (!rect) continue;
            const Vector4 color = g->DrawColor();
            // Skipped before it takes an index, so a graphic that fades out fully moves all later
            // ones down by one and changes their digests too.
            if (color.a <= 0.0f) continue;
            // What is drawn over what: a graphic moved in the order is drawn again.
            Digest own;
            own.Add(canvas);
            own.Add(index++);
            own.Add(g);
            own.Add(color);
            PartBox box;
            for (const Vector3& corner : rect->GetWorldCorners()) {
                own.Add(corner);
                box.Add(Vector3(corner.x, corner.y, 0.0f));
            }
            if (auto* image = dynamic_cast<Image*>(g)) {
                own.Add(image->sprite);
                own.Add(image->type);
                own.Add(image->fillMethod);
                own.Add(image->fillOrigin);
                own.Add(image->fillClockwise);
                own.Add(image->fillAmount());
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                own.Add(text->text);
                own.Add(text->fontSize);
                own.Add(text->alignment);
                own.Add(text->font);
                own.Add(text->lineSpacing);
                own.Add(text->outlineColor);
                own.Add(text->outlineWidth);
                // The glyphs are laid out from the rectangle but may reach past it.
                const Vector3 reach = box.hi - box.lo + Vector3(text->outlineWidth + 2.0f);
                // The reach is worked out before the box grows. A text of 100 by 20 with an
                // outline of 1 has a reach of 103 by 23, so x from 0 to 100 becomes -103 to 203.
                box.Add(box.lo - reach);
                box.Add(box.hi + reach);
            }
            d.Add(own.value());
            out.parts.push_back({g, own.value(), box.lo, box.hi, true});
        }
    }
}

}  // namespace

Matrix4 LocalMatrix(const Transform& t) {
    return glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4(1.0f), t.localScale());
}

// Measures a surface on first use and answers from the map afterwards, so later changes to its
// vertices would go unnoticed. Entries stay as long as the digest does, and the returned reference
// stays valid while the map grows.
const FrameDigest::Extent& FrameDigest::SurfaceExtent(const std::shared_ptr<const ShapeMesh>& surface) {
    auto it = extents_.find(surface.get());
    if (it != extents_.end()) return it->second;
    Extent e{.surface = surface};
    // A surface without vertices keeps the zero extent, a single point at its origin.
    if (!surface->vertices.empty()) {
        e.lo = e.hi = surface->vertices.front().position;
        for (const ShapeVertex& v : surface->vertices) {
            e.lo = glm::min(e.lo, v.position);
            e.hi = glm::max(e.hi, v.position);
        }
    }
    return extents_.emplace(surface.get(), std::move(e)).first->second;
}

// Can be called again on the same object: parts and hashes are replaced, while the measured
// surface extents are kept, which makes reuse cheaper than a new digest.
void FrameDigest::Take(Runtime& rt, Vector2 drawableSize, bool withBoxes) {
    parts.clear();
    // Must be set before the SceneDigest is made, as its constructor copies the flag. The boxes
    // never enter a hash, so both hashes come out the same with or without them.
    boxes = withBoxes;
    Digest d, look;
    look.Add(drawableSize);
    // The active scene's settings give the sky, the fog and the materials it recolours.
    if (const Scene* active = rt.scenes.activeScene()) {
        look.Add(active);
        look.Add(active->name);
    }
    SceneDigest scene(*this, d, look, rt.time.unscaledTime);
    for (Scene* s : rt.scenes.loadedScenes()) {
        if (!s) continue;
        d.Add(s);
        for (const auto& root : s->roots())
            scene.Walk(*root, Matrix4(1.0f), 0);
    }
    // Hit effects and flashes move on their own clock; the effects' shake moves the whole picture.
    const HitEffects* fx = rt.Find<HitEffects>();
    if (fx && fx->animating()) look.Add(rt.time.unscaledTime);
    AddCanvases(rt, d, look, *this);
    // Goes into the whole digest only. The animated parts carry the time in their own digests, so
    // the view stays equal and just those parts differ.
    if (scene.animated) d.Add(rt.time.unscaledTime);
    view = look.value();
    whole = d.value();
}

// Starts from an empty digest, so every call measures the surfaces anew; a caller that asks each
// frame does better to keep a FrameDigest and call Take.
std::uint64_t FrameSignature(Runtime& rt, Vector2 drawableSize) {
    FrameDigest digest;
    digest.Take(rt, drawableSize);
    return digest.whole;
}

}  // namespace engine
