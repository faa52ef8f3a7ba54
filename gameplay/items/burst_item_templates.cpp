// The burst items: a balloon, a basketball, a rubber duck, an octopus and a striped colour ball, with the
// ball the colour ball shoots.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/items/balloon_controller.h"
#include "gameplay/items/basketball_controller.h"
#include "gameplay/items/colorball_controller.h"
#include "gameplay/items/duck_yellow_controller.h"
#include "gameplay/items/item_parts.h"
#include "gameplay/items/item_templates.h"
#include "gameplay/items/octopus_controller.h"

namespace stompwalk {
namespace {

using engine::GameObject;
using engine::MeshPart;
using engine::MeshShape;
using engine::Vector3;
using engine::Vector4;
using namespace item_parts;

// One loose piece of a model that falls apart: its own look, a solid box a little inside it, and a rigid
// body held still (kinematic, no gravity) until the item lets it go.
GameObject* AddPiece(GameObject& mix, const std::string& look, Vector3 at, MeshPart part, Vector4 color) {
    GameObject* piece = mix.CreateChild(look);
    piece->transform->SetLocalPosition(at);
    // Copied out first, because part is moved into the look on the next line and should not be
    // read after that.
    const Vector3 size = part.size;
    AddLook(*piece, look, {std::move(part)}, color);
    auto* box = piece->AddComponent<engine::BoxCollider>();
    // Three quarters of the look on each axis. A duck chunk of 1.9 by 2.6 by 2.4 gets a box of
    // 1.425 by 1.95 by 1.8. The chunks stand exactly 1.9 and 2.4 apart, so full-size boxes would
    // touch, while these leave gaps of 0.475 and 0.6.
    box->SetSize(size * 0.75f);
    auto* body = piece->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    body->SetMass(0.3f);
    return piece;
}

std::unique_ptr<GameObject> BuildBalloon(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Balloon");
    auto* item = obj->AddComponent<BalloonController>();
    // The fields come first because the trigger's height needs the Offset they set. The
    // controller's Awake fits the trigger to the same sum of Offset and kReach.
    ApplyFields(*item, fields, BalloonController::kDefaultOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 4.0f, 4.0f);

    // Intact to most squashed: each lower and wider, its top about where the shoe is at that progress.
    struct Shape {
        float height, width;
    };
    // With the bottom fixed at 2 the tops come to 5.6, 4.5, 4.0 and 3.5. The controller splits the
    // progress evenly over the shapes, so a further entry here narrows the band of each one.
    const Shape shapes[] = {{3.6f, 3.2f}, {2.5f, 3.7f}, {2.0f, 4.1f}, {1.5f, 4.5f}};
    constexpr float kBottom = 2.0f;
    const Vector4 rubber = Rgb(235, 30, 60), shine = Rgb(255, 205, 215), cord = Rgb(90, 90, 100);
    int n = 0;
    for (const Shape& s : shapes) {
        GameObject* shape = obj->CreateChild("Balloon" + std::to_string(n));
        // Half the height above the fixed bottom: 2 + 3.6 / 2 = 3.8 for the intact shape. The
        // balloon thus shrinks from the top, and the knot and cord stay where they are in every
        // shape.
        const float centre = kBottom + s.height * 0.5f;
        AddLook(*shape, "Balloon" + std::to_string(n),
                {{.shape = MeshShape::Sphere,
                  .size = {s.width, s.height, s.width},
                  .offset = {0, centre, 0},
                  .tint = rubber},
                 // The shine on its upper left, towards the camera.
                 {.shape = MeshShape::Sphere,
                  .size = {s.width * 0.22f, s.height * 0.28f, s.width * 0.12f},
                  .offset = {-s.width * 0.22f, centre + s.height * 0.22f, -s.width * 0.4f},
                  .tint = shine},
                 {.shape = MeshShape::Cone,
                  .size = {0.5f, 0.4f, 0.5f},
                  .offset = {0, kBottom - 0.1f, 0},
                  .tint = rubber},
                 {.shape = MeshShape::Cylinder,
                  .size = {0.06f, kBottom, 0.06f},
                  .offset = {0, kBottom * 0.5f, 0},
                  .tint = cord}},
                Vector4(1.0f));
        // Only the intact shape shows at the start.
        shape->SetActive(n == 0);
        // The order counts: the controller uses the position in this list as the degree of
        // squashing, with index 0 as the shape it returns to when the shoe leaves.
        item->goMeshs.emplace_back(shape);
        ++n;
    }
    // The controller looks the particle system up by this child name. Without a match Ready()
    // stays false and the balloon no longer reacts to the shoe.
    GameObject* pop = obj->CreateChild("CartoonyFightAction2");
    pop->transform->SetLocalPosition(Vector3(0.0f, 3.5f, 0.0f));
    auto* particles = pop->AddComponent<engine::ParticleSystem>();
    particles->burst = {.count = 48,
                        .palette = {rubber, shine, Rgb(255, 230, 90)},
                        .speed = 9.0f,
                        .lifetime = 0.9f,
                        .size = 0.45f,
                        .radius = 1.2f};
    particles->duration = 0.5f;
    particles->gravityModifier = 0.6f;
    return obj;
}

std::unique_ptr<GameObject> BuildBasketball(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Basketball");
    auto* item = obj->AddComponent<BasketballController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 3.0f, 3.0f);

    // As tall as the sole stands at its first press.
    constexpr float d = 2.2f;
    // The seam rings are 1.02 times as wide as the ball, 2.244 against 2.2, so they stand out of
    // its surface instead of vanishing inside it.
    const Vector4 seam = Rgb(40, 25, 20);
    std::vector<MeshPart> parts = {
        {.shape = MeshShape::Sphere, .size = {d, d, d}, .offset = {0, d * 0.5f, 0}}};
    // The equator and two meridians, and the curved seams on either side.
    for (Vector3 turn : {Vector3(0.0f), Vector3(90.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 90.0f)})
        parts.push_back({.shape = MeshShape::Torus,
                         .size = {d * 1.02f, 0.07f, d * 1.02f},
                         .offset = {0, d * 0.5f, 0},
                         .rotation = turn,
                         .tint = seam});
    // At 0.33 d from the middle the ball's cross-section has a radius of sqrt(0.25 - 0.1089) d,
    // about 0.376 d, so it is 0.75 d across. The ring of 0.78 d fits just round it. Moving the
    // seams means working out this width again.
    for (float side : {-1.0f, 1.0f})
        parts.push_back({.shape = MeshShape::Torus,
                         .size = {d * 0.78f, 0.07f, d * 0.78f},
                         .offset = {side * d * 0.33f, d * 0.5f, 0},
                         .rotation = {0.0f, 0.0f, 90.0f},
                         .tint = seam});
    AddLook(*obj, "Basketball", std::move(parts), Rgb(230, 105, 25));
    // Goes on the root, because the controller takes the point cache from its own object. The
    // height handed over is the ball's, d.
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.6f, d, true);
    return obj;
}

// The duck is measured from the fixed height 3, so it stands about 5 tall.
std::unique_ptr<GameObject> BuildDuck(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Duck");
    auto* item = obj->AddComponent<DuckYellowController>();
    ApplyFields(*item, fields, kTallPress);
    // Built from the fixed press height and not from item->Offset, unlike the other items here, so
    // an Offset in the fields does not change this trigger.
    AddTrigger(*obj, kTallPress + ItemController::kReach, 4.2f, 5.2f);
    // 4.7 is the top of the head: its centre at 3.5 plus half of 2.4.
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.5f, 4.7f, false);

    const Vector4 yellow = Rgb(255, 214, 40), beak = Rgb(250, 130, 20), eye = Rgb(25, 25, 30);
    GameObject* whole = obj->CreateChild("Duck_Yellow");
    AddLook(
        *whole, "Duck",
        {{.shape = MeshShape::Sphere, .size = {3.8f, 2.8f, 4.8f}, .offset = {0, 1.4f, 0}, .tint = yellow},
         {.shape = MeshShape::Sphere, .size = {1.4f, 1.3f, 1.4f}, .offset = {0, 2.3f, -2.1f}, .tint = yellow},
         {.shape = MeshShape::Sphere, .size = {2.5f, 2.4f, 2.4f}, .offset = {0, 3.5f, 1.2f}, .tint = yellow},
         {.shape = MeshShape::Capsule,
          .size = {1.1f, 1.4f, 0.45f},
          .offset = {0, 3.3f, 2.5f},
          .rotation = {90.0f, 0.0f, 0.0f},
          .tint = beak},
         {.shape = MeshShape::Sphere,
          .size = {0.35f, 0.45f, 0.3f},
          .offset = {-0.6f, 3.9f, 2.25f},
          .tint = eye},
         {.shape = MeshShape::Sphere,
          .size = {0.35f, 0.45f, 0.3f},
          .offset = {0.6f, 3.9f, 2.25f},
          .tint = eye}},
        Vector4(1.0f));

    // The loose copy of the duck. The four chunks, centred 0.95 and 1.2 out, end at x 1.9 and z
    // 2.4, which is just where the whole body of 3.8 by 4.8 ends. Head and tail repeat the places
    // and sizes of the whole model, so a change to one model has to be made in the other.
    GameObject* mix = obj->CreateChild("Duck_Yellow-mix");
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.2f, 1.2f})
            AddPiece(*mix, "Duck chunk", {x, 1.4f, z},
                     {.shape = MeshShape::Sphere, .size = {1.9f, 2.6f, 2.4f}}, yellow);
    AddPiece(*mix, "Duck head", {0, 3.5f, 1.2f}, {.shape = MeshShape::Sphere, .size = {2.5f, 2.4f, 2.4f}},
             yellow);
    AddPiece(*mix, "Duck beak", {0, 3.3f, 2.6f},
             {.shape = MeshShape::Capsule, .size = {1.1f, 1.4f, 0.45f}, .rotation = {90.0f, 0.0f, 0.0f}},
             beak);
    AddPiece(*mix, "Duck tail", {0, 2.3f, -2.1f}, {.shape = MeshShape::Sphere, .size = {1.4f, 1.3f, 1.4f}},
             yellow);
    return obj;
}

std::unique_ptr<GameObject> BuildOctopus(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Octopus");
    auto* item = obj->AddComponent<OctopusController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 4.4f, 4.4f);
    // 2.25 is the top of the head, 1.25 plus half of 2.0.
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.6f, 2.25f, true);

    const Vector4 purple = Rgb(150, 60, 190), pale = Rgb(230, 190, 240), eye = Rgb(25, 20, 30);
    // Eight tentacles lying round the head, curling up at their tips.
    auto tentacle = [](int i) {
        // The half step puts the tentacles at 22.5, 67.5 degrees and so on. The face looks along
        // negative z, at 180 degrees, and so falls in the gap between number 3 at 157.5 and number
        // 4 at 202.5.
        const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / 8.0f;
        // Sine goes to x and cosine to z, so the angle is also the yaw that points a capsule
        // outwards once the 90 degree turn about x has laid it flat. The rotation is given in
        // degrees, hence the conversion.
        return std::pair{Vector3(std::sin(a) * 1.5f, 0.3f, std::cos(a) * 1.5f), a * 180.0f / kPi};
    };
    GameObject* whole = obj->CreateChild("octopus");
    std::vector<MeshPart> parts = {
        {.shape = MeshShape::Sphere, .size = {2.4f, 2.0f, 2.4f}, .offset = {0, 1.25f, 0}, .tint = purple},
        {.shape = MeshShape::Sphere,
         .size = {0.55f, 0.7f, 0.4f},
         .offset = {-0.5f, 1.35f, -1.0f},
         .tint = pale},
        {.shape = MeshShape::Sphere,
         .size = {0.55f, 0.7f, 0.4f},
         .offset = {0.5f, 1.35f, -1.0f},
         .tint = pale},
        {.shape = MeshShape::Sphere,
         .size = {0.25f, 0.35f, 0.2f},
         .offset = {-0.5f, 1.35f, -1.2f},
         .tint = eye},
        {.shape = MeshShape::Sphere,
         .size = {0.25f, 0.35f, 0.2f},
         .offset = {0.5f, 1.35f, -1.2f},
         .tint = eye}};
    // The same helper places the tentacles of the whole model and of the loose one, which keeps
    // their directions alike.
    for (int i = 0; i < 8; ++i) {
        const auto [at, yaw] = tentacle(i);
        parts.push_back({.shape = MeshShape::Capsule,
                         .size = {0.55f, 2.4f, 0.55f},
                         .offset = at,
                         .rotation = {90.0f, yaw, 0.0f},
                         .tint = purple});
    }
    AddLook(*whole, "Octopus", std::move(parts), Vector4(1.0f));

    GameObject* mix = obj->CreateChild("octopus-mix");
    AddPiece(*mix, "Octopus head", {0, 1.25f, 0}, {.shape = MeshShape::Sphere, .size = {2.4f, 2.0f, 2.4f}},
             purple);
    for (int i = 0; i < 8; ++i) {
        const auto [at, yaw] = tentacle(i);
        // Pushed out from 1.5 to 1.95 while the height stays 0.3, which gives the loose tentacles
        // more room from each other and from the head.
        AddPiece(*mix, "Octopus tentacle", at * Vector3(1.3f, 1.0f, 1.3f),
                 {.shape = MeshShape::Capsule, .size = {0.55f, 2.4f, 0.55f}, .rotation = {90.0f, yaw, 0.0f}},
                 purple);
    }
    return obj;
}

std::unique_ptr<GameObject> BuildColorBall(const nlohmann::json& fields) {
    auto obj = GameObject::Create("ColorBall");
    auto* item = obj->AddComponent<ColorballController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 3.0f, 3.0f);

    // As tall as the sole stands at its first press.
    constexpr float d = 2.2f;
    AddPatternedLook(*obj, "ColorBall",
                     {{.shape = MeshShape::Sphere, .size = {d, d, d}, .offset = {0, d * 0.5f, 0}}},
                     Rgb(240, 40, 120), Rgb(255, 220, 40), "stripes");
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.55f, d, true);
    // The middle of the ball, 1.1 above the base.
    obj->CreateChild("FirePos")->transform->SetLocalPosition(Vector3(0.0f, d * 0.5f, 0.0f));
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    // Striped like the colour ball itself but in blue and white. The item keeps what Add returns,
    // so nothing has to look the material up by name.
    item->MaterialBall = assets.Add(engine::Material{.name = "ColorBall ball",
                                                     .color = Rgb(60, 200, 255),
                                                     .secondColor = Rgb(255, 255, 255),
                                                     .texture = "stripes"});
    return obj;
}

// A small ball the colour ball shoots: a free body that rolls to rest.
std::unique_ptr<GameObject> BuildBall(const nlohmann::json&) {
    auto obj = GameObject::Create("ball");
    AddLook(*obj, "ball", {{.shape = MeshShape::Sphere, .size = {0.8f, 0.8f, 0.8f}}}, Rgb(250, 250, 250));
    // Half the look's width of 0.8, so the ball rolls on the surface that is seen. The look has no
    // offset, which keeps it centred on the collider.
    obj->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    // Left at the body's defaults apart from the mass, where the loose pieces above are made
    // kinematic and without gravity.
    obj->AddComponent<engine::Rigidbody>()->SetMass(0.2f);
    return obj;
}

}  // namespace

// The shot ball goes under "Prefabs/", apart from the items, since it is made by the colour ball
// during play.
void RegisterBurstItemTemplates(engine::Runtime& rt) {
    rt.templates.Register("Items/Balloon", BuildBalloon);
    rt.templates.Register("Items/Basketball", BuildBasketball);
    rt.templates.Register("Items/Duck", BuildDuck);
    rt.templates.Register("Items/Octopus", BuildOctopus);
    rt.templates.Register("Items/ColorBall", BuildColorBall);
    rt.templates.Register("Prefabs/ball", BuildBall);
}

}  // namespace stompwalk
