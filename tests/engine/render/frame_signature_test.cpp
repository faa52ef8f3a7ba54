// The frame digest decides whether a frame is drawn at all, so anything the passes read that it misses is
// a picture left stale on screen. Each case changes one thing a pass reads and expects a new digest.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/camera.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/fracture.h"
#include "engine/render/frame_signature.h"
#include "engine/render/hit_effects.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// The size each digest is taken at unless a case asks for another. The drawable size case uses 720
// by 1280, which has the same proportions (405 / 720 = 720 / 1280 = 0.5625), so a digest that
// looked only at the aspect ratio would fail it.
constexpr Vector2 kSize{405.0f, 720.0f};

// One of everything the scene and canvas passes draw, with its content held mutable.
struct Stage {
    // Declared first, so it is built before the constructor body creates any object and is
    // destroyed after the shared assets below have been released.
    test::Headless h;
    // Box and Shoe share this material and the mesh below, so an edit to either asset reaches two
    // renderers at once. A case that should touch one part alone swaps the asset on a single
    // renderer instead.
    std::shared_ptr<Material> material = std::make_shared<Material>(Material{.name = "Box"});
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>(
        Mesh{.name = "Box", .parts = {{.shape = MeshShape::Box, .size = Vector3(1.0f)}}});
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>(Sprite{.name = "Dot"});
    // Plain pointers filled in by the constructor. Stage never deletes what they point to.
    GameObject* box = nullptr;
    GameObject* child = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* meshRenderer = nullptr;
    SkinnedMeshRenderer* skinned = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    ParticleSystem* particles = nullptr;
    PointCache* pointCache = nullptr;
    FracturePiece* piece = nullptr;
    HitFlash* flash = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;

    // Shoe hangs under Box so that moving the parent has a child to carry along. The rest of the
    // scene stands apart, and the image and text go on a canvas of their own.
    Stage() {
        auto* cam = GameObject::New("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        box = GameObject::New("Box");
        meshRenderer = box->AddComponent<MeshRenderer>(mesh, material);
        pointCache = box->AddComponent<PointCache>();
        // Added but not triggered: an untouched stage has to hold still when the clock moves, and
        // the hit flash case starts it itself.
        flash = box->AddComponent<HitFlash>();
        child = GameObject::New("Shoe");
        child->transform->SetParent(box->transform);
        skinned = child->AddComponent<SkinnedMeshRenderer>(mesh, material);
        spriteRenderer = GameObject::New("Sprite")->AddComponent<SpriteRenderer>(sprite);
        particles = GameObject::New("Burst")->AddComponent<ParticleSystem>();
        // Emitted before any digest is taken, so the particle cases change a burst that already
        // exists rather than an empty system.
        particles->Emit(3);
        piece = GameObject::New("Piece")->AddComponent<FracturePiece>();
        GameObject* canvas = ui::NewCanvas();
        image = ui::MakeImage(canvas, "Image", ui::kStretch, Vector2(0.0f), Vector2(-100.0f));
        text = ui::MakeText(canvas, "Text", ui::kStretch, Vector2(0.0f), Vector2(-200.0f), "12");
    }
    // Reads the live state on each call and stores nothing, so a case calls it once before its
    // change and once after.
    std::uint64_t Digest(Vector2 size = kSize) { return FrameSignature(h.rt(), size); }
};

}  // namespace

// A new field read by a pass needs a row here. The mesh and material swaps install an equal copy,
// so only the asset's identity differs, while the colour, pattern and name rows edit the shared
// asset in place, so only its content differs. The digest has to notice both.
TEST(FrameSignature, EveryFieldAPassReadsChangesIt) {
    struct Case {
        const char* what;
        // Null for the drawable size, which is an argument of the digest and not something in the
        // Stage.
        std::function<void(Stage&)> change;
    } cases[] = {
        {"drawable size", nullptr},
        {"object moved", [](Stage& s) { s.box->transform->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f)); }},
        {"object turned",
         [](Stage& s) { s.box->transform->SetLocalRotation(Euler(Vector3(0.0f, 30.0f, 0.0f))); }},
        {"object scaled", [](Stage& s) { s.box->transform->SetLocalScale(Vector3(2.0f)); }},
        {"object hidden", [](Stage& s) { s.child->SetActive(false); }},
        {"object re-parented", [](Stage& s) { s.child->transform->SetParent(nullptr); }},
        {"renderer disabled", [](Stage& s) { s.meshRenderer->SetEnabled(false); }},
        {"mesh swapped", [](Stage& s) { s.meshRenderer->mesh = std::make_shared<Mesh>(*s.mesh); }},
        {"material swapped",
         [](Stage& s) { s.meshRenderer->material = std::make_shared<Material>(*s.material); }},
        {"casts no shadow", [](Stage& s) { s.meshRenderer->castShadows = false; }},
        {"skinned mesh swapped", [](Stage& s) { s.skinned->sharedMesh = nullptr; }},
        {"material colour", [](Stage& s) { s.material->color = Vector4(1.0f, 0.0f, 0.0f, 1.0f); }},
        {"material second colour",
         [](Stage& s) { s.material->secondColor = Vector4(0.0f, 0.0f, 1.0f, 1.0f); }},
        {"material pattern", [](Stage& s) { s.material->texture = "dots"; }},
        {"material name (a scene's look recolours by it)", [](Stage& s) { s.material->name = "Floor"; }},
        {"sprite swapped", [](Stage& s) { s.spriteRenderer->sprite = nullptr; }},
        {"sprite colour", [](Stage& s) { s.sprite->color = Vector4(0.0f, 1.0f, 0.0f, 1.0f); }},
        {"sprite detail colour", [](Stage& s) { s.sprite->detailColor = Vector4(0.0f, 1.0f, 0.0f, 1.0f); }},
        {"sprite shape", [](Stage& s) { s.sprite->shape = SpriteShape::Star; }},
        {"sprite size", [](Stage& s) { s.sprite->size = Vector2(2.0f); }},
        {"sprite renderer tint", [](Stage& s) { s.spriteRenderer->color = Vector4(0.5f); }},
        {"sprite flipped", [](Stage& s) { s.spriteRenderer->flipX = true; }},
        {"sprite sorting order", [](Stage& s) { s.spriteRenderer->sortingOrder = 3; }},
        {"particles thrown", [](Stage& s) { s.particles->Emit(1); }},
        {"particles become confetti", [](Stage& s) { s.particles->burst.palette = {Vector4(1.0f)}; }},
        {"point cache deforms", [](Stage& s) { s.pointCache->time = 0.5f; }},
        {"fracture piece size", [](Stage& s) { s.piece->size = Vector3(0.5f); }},
        {"fracture piece colour", [](Stage& s) { s.piece->color = Vector4(0.2f); }},
        {"camera field of view", [](Stage& s) { s.camera->fieldOfView = 40.0f; }},
        {"camera clip planes", [](Stage& s) { s.camera->farClipPlane = 500.0f; }},
        {"camera sky colour", [](Stage& s) { s.camera->backgroundColor = Vector4(0.0f, 0.0f, 0.0f, 1.0f); }},
        {"camera no longer main", [](Stage& s) { s.camera->gameObject->tag = "Untagged"; }},
        {"image colour", [](Stage& s) { s.image->color = Vector4(0.0f, 0.0f, 1.0f, 1.0f); }},
        {"image sprite", [](Stage& s) { s.image->sprite = "icon_star"; }},
        {"image moved",
         [](Stage& s) { s.image->rectTransform()->SetAnchoredPosition(Vector2(10.0f, 0.0f)); }},
        {"image filled",
         [](Stage& s) {
             // Type and amount change together, so this row proves that the pair is noticed, not
             // either one alone.
             s.image->type = Image::Type::Filled;
             s.image->SetFillAmount(0.5f);
         }},
        {"text", [](Stage& s) { s.text->text = "13"; }},
        {"text size", [](Stage& s) { s.text->fontSize = 40; }},
        {"text alignment", [](Stage& s) { s.text->alignment = TextAnchor::UpperLeft; }},
    };
    // Each case gets its own Stage, so no earlier change can leak into its baseline.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        const std::uint64_t before = s.Digest();
        // Without this check, a digest that varied from call to call would pass every inequality
        // below.
        ASSERT_EQ(s.Digest(), before) << "the digest of an unchanged frame must not change";
        // An empty std::function throws when called, so the size case is settled here and skips
        // the call.
        if (!c.change) {
            EXPECT_NE(s.Digest(Vector2(720.0f, 1280.0f)), before);
            continue;
        }
        c.change(s);
        EXPECT_NE(s.Digest(), before);
    }
}

// What moves on its own clock makes every frame new while it lasts, and only then.
TEST(FrameSignature, TimeCountsOnlyWhileSomethingOnScreenAnimates) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> start;
    } cases[] = {
        {"nothing animates", nullptr},
        {"a sparkling material", [](Stage& s) { s.material->texture = "sparkle"; }},
        {"a hit flash", [](Stage& s) { s.flash->Trigger(); }},
        {"a splash of bits", [](Stage& s) { s.h.rt().Get<HitEffects>().Splash(Vector3(0.0f), 0.0f, {}); }},
        {"a shake", [](Stage& s) { s.h.rt().Get<HitEffects>().Shake(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        // Started before the first digest, so that the start itself is not what makes the two
        // differ.
        if (c.start) c.start(s);
        const std::uint64_t now = s.Digest();
        // Only the clock moves: no frame runs, so no component gets to update. The step is small
        // enough for the started effects to be still going.
        s.h.rt().time.unscaledTime += 0.01;
        // One line checks both directions: with no start the digests must be equal, and with one
        // they must differ.
        EXPECT_EQ(s.Digest() != now, c.start != nullptr);
    }
}

// A frame that keeps the view differs from the one before only in the parts whose digests differ, which
// the renderer draws again alone; what moves every pixel changes the view.
TEST(FrameSignature, AChangeTouchesItsOwnPartsOrTheWholeView) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> change;
        // Whether the view digest must change too. Rows that set it leave the parts null.
        bool view;
        // The parts whose digests change, by key.
        std::function<std::vector<const void*>(Stage&)> parts;
    } cases[] = {
        {"a parent moved, with what is under it",
         [](Stage& s) { s.box->transform->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f)); }, false,
         [](Stage& s) {
             // Shoe's own local position is untouched, yet its part must change because it is
             // drawn relative to Box. Scene parts are keyed by their GameObject, canvas parts by
             // the graphic component.
             return std::vector<const void*>{s.box, s.child};
         }},
        {"a child's mesh swapped", [](Stage& s) { s.skinned->sharedMesh = std::make_shared<Mesh>(*s.mesh); },
         false, [](Stage& s) { return std::vector<const void*>{s.child}; }},
        {"an image recoloured", [](Stage& s) { s.image->color = Vector4(0.0f, 0.0f, 1.0f, 1.0f); }, false,
         [](Stage& s) { return std::vector<const void*>{s.image}; }},
        {"a text changed", [](Stage& s) { s.text->text = "13"; }, false,
         [](Stage& s) { return std::vector<const void*>{s.text}; }},
        {"the camera moved",
         [](Stage& s) { s.camera->transform->SetLocalPosition(Vector3(0.0f, 0.0f, -3.0f)); }, true, nullptr},
        {"the picture shakes", [](Stage& s) { s.h.rt().Get<HitEffects>().Shake(); }, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        FrameDigest before, after;
        before.Take(s.h.rt(), kSize);
        c.change(s);
        after.Take(s.h.rt(), kSize);
        // The whole digest must change in every row, whether the view or only some parts did.
        EXPECT_NE(after.whole, before.whole);
        EXPECT_EQ(after.view != before.view, c.view);
        if (!c.parts) continue;
        // Must stop the test on failure, since the loop uses one index for both lists. None of
        // these changes adds or removes a part.
        ASSERT_EQ(after.parts.size(), before.parts.size());
        std::vector<const void*> changed;
        for (std::size_t i = 0; i < after.parts.size(); ++i) {
            // Digests are compared slot by slot, which means something only if both slots describe
            // the same part.
            EXPECT_EQ(after.parts[i].key, before.parts[i].key);
            if (after.parts[i].digest != before.parts[i].digest) changed.push_back(after.parts[i].key);
        }
        // Exact equality catches a part that was missed as well as one redrawn needlessly. Order
        // counts: Box is expected before Shoe.
        EXPECT_EQ(changed, c.parts(s));
    }
}

// A part's box holds what it draws: a mesh's parts where its object stands, a graphic's rectangle.
TEST(FrameSignature, APartsBoxHoldsWhatItDraws) {
    Stage s;
    // Moved well away from the origin, so a box left in the mesh's own coordinates, -0.5 to 0.5,
    // would fail.
    s.box->transform->SetLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
    FrameDigest d;
    d.Take(s.h.rt(), kSize);
    auto find = [&](const void* key) {
        for (const FramePart& p : d.parts)
            if (p.key == key) return p;
        // An ASSERT cannot be used in a lambda that returns a value, so a missing key is recorded
        // as a failure and an empty part is returned.
        ADD_FAILURE() << "no part";
        return FramePart{};
    };
    const FramePart box = find(s.box);
    EXPECT_FALSE(box.canvas);
    // The unit cube at x = 10 spans 9.5 to 10.5. The box may be larger than that but not smaller.
    EXPECT_LE(box.lo.x, 9.5f);
    EXPECT_GE(box.hi.x, 10.5f);
    // Limits the slack on the low side, as a box covering the whole scene would pass the two
    // checks above.
    EXPECT_GT(box.lo.x, 8.0f);
    const FramePart image = find(s.image);
    EXPECT_TRUE(image.canvas);
    for (const Vector3& corner : s.image->rectTransform()->GetWorldCorners()) {
        // Checked for every corner, so the box must reach the leftmost and the topmost of them,
        // even if it is larger.
        EXPECT_LE(image.lo.x, corner.x);
        EXPECT_GE(image.hi.y, corner.y);
    }
}
