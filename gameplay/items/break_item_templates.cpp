/*
 * Builds the items that break on contact and registers each builder under a template name. An
 * item's builder creates the root object, adds the controller, reads the fields into it and only
 * then sizes the trigger, whose height rests on the Offset. The shattering items share Splinter,
 * which gives them one mesh child with a box for the fracture to fill. The piggy bank and the
 * magic cube hold loose rigid parts instead, and the roach is a scaled body with a crawl
 * animation.
 */
#include "gameplay/items/break_item_templates.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fracture.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/items/item_parts.h"
#include "gameplay/items/magic_cube_controller.h"
#include "gameplay/items/piggybank_controller.h"
#include "gameplay/items/roach_controller.h"
#include "gameplay/items/splinter_item_controller.h"

namespace stompwalk {
namespace {

using engine::GameObject;
using engine::MeshShape;
using engine::Vector3;
using engine::Vector4;
using namespace item_parts;

// The box the fracture fills with pieces: a trigger the size of the look, so that the pieces come out
// where the item stood, with or without a window.
void AddShatterBox(GameObject& mesh, Vector3 size, Vector3 center) {
    // Size and centre are in the mesh child's own space, the same one the look's parts are placed
    // in, so a change to the look's outline needs the same change here.
    auto* box = mesh.AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize(size);
    box->SetCenter(center);
}

// A one-shot burst of particles on its own child.
engine::ParticleSystem* AddBurst(GameObject& item, const std::string& child, Vector3 at,
                                 engine::ParticleBurst burst) {
    GameObject* obj = item.CreateChild(child);
    obj->transform->SetLocalPosition(at);
    auto* system = obj->AddComponent<engine::ParticleSystem>();
    system->burst = std::move(burst);
    system->duration = 0.6f;
    system->gravityModifier = 0.3f;
    return system;
}

// The frame shared by the diamond, lighter, candy and ice. The look callback runs last and gets
// the mesh child together with the item, so it can read what the fields have already set, as the
// diamond does with Material. Whatever a builder adds to the returned object comes after the mesh
// child.
template <class Build>
std::unique_ptr<GameObject> Splinter(const char* name, ItemID id, const nlohmann::json& fields, Build look) {
    auto obj = GameObject::Create(name);
    auto* item = obj->AddComponent<SplinterItemController>();
    // Has to come before AddTrigger, which reads item->Offset for its height.
    ApplyFields(*item, fields, kLowOffset);
    item->ID = id;
    // value() throws on anything but an object, hence the check: null fields leave Material empty.
    // A Material that is present must be a string, or the conversion throws.
    if (fields.is_object()) item->Material = fields.value("Material", std::string());
    AddTrigger(*obj, item->Offset + ItemController::kReach, kTriggerWidth, kTriggerWidth);
    // The first child is the one that shatters.
    look(*obj->CreateChild(std::string(name) + "_mesh"), *item);
    return obj;
}

// A cut gem floating low over the track: a crown over a pointed pavilion.
std::unique_ptr<GameObject> BuildDiamond(const nlohmann::json& fields) {
    // The material is added to the shared assets under its name, and the check keeps a second
    // diamond from adding it again.
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    if (!assets.HasMaterial("Diamond flash"))
        assets.Add(engine::Material{.name = "Diamond flash", .color = Rgb(235, 255, 255)});
    auto obj =
        Splinter("Diamond", ItemID::Diamond, fields, [](GameObject& mesh, SplinterItemController& item) {
            // A Material given in the fields wins; the default fills in only when none was given.
            if (item.Material.empty()) item.Material = "Diamond flash";
            AddLook(
                mesh, "Diamond",
                {{.shape = MeshShape::Cone,
                  .size = {1.8f, 1.3f, 1.8f},
                  .offset = {0.0f, 0.95f, 0.0f},
                  .rotation = {180.0f, 0.0f, 0.0f}},
                 {.shape = MeshShape::Cylinder, .size = {1.8f, 0.25f, 1.8f}, .offset = {0.0f, 1.72f, 0.0f}},
                 {.shape = MeshShape::Cone,
                  .size = {1.8f, 0.5f, 1.8f},
                  .offset = {0.0f, 2.09f, 0.0f},
                  .tint = Rgb(200, 250, 255)},
                 {.shape = MeshShape::Cylinder,
                  .size = {1.0f, 0.05f, 1.0f},
                  .offset = {0.0f, 2.36f, 0.0f},
                  .tint = Rgb(255, 255, 255)}},
                Rgb(60, 210, 240));
            // Reaches from y 0.25 to 2.35. The stacked parts run from the tip of the lower cone at
            // 0.3 (0.95 less half of 1.3) to the small top plate at about 2.385, so the pieces
            // fill nearly the whole gem.
            AddShatterBox(mesh, {1.8f, 2.1f, 1.8f}, {0.0f, 1.3f, 0.0f});
        });
    return obj;
}

// A disposable lighter standing up: a rounded red body, a steel hood with its wheel, and a teardrop flame
// over the nozzle.
std::unique_ptr<GameObject> BuildLighter(const nlohmann::json& fields) {
    auto obj = Splinter("Lighter", ItemID::Lighter, fields, [](GameObject& mesh, SplinterItemController&) {
        // The parts stand on one another. The body runs from 0 to 2.4 and the hood from there to
        // 3.04. Nozzle, ball and cone share x 0.3, and the cone starts at 3.5, inside the ball
        // that ends at 3.66, which joins the two into one flame.
        AddLook(mesh, "Lighter",
                {{.shape = MeshShape::Surface,
                  .offset = {0.0f, 1.2f, 0.0f},
                  .surface = engine::mesh::Share(engine::mesh::RoundedBox({1.2f, 2.4f, 0.7f}, 0.3f, 1))},
                 {.shape = MeshShape::Surface,
                  .offset = {0.0f, 2.72f, 0.0f},
                  .tint = Rgb(205, 205, 215),
                  .ownColor = true,
                  .surface = engine::mesh::Share(engine::mesh::RoundedBox({1.24f, 0.64f, 0.74f}, 0.1f, 1))},
                 {.shape = MeshShape::Cylinder,
                  .size = {0.5f, 0.34f, 0.5f},
                  .offset = {-0.26f, 3.12f, 0.0f},
                  .rotation = {90.0f, 0.0f, 0.0f},
                  .tint = Rgb(80, 80, 92),
                  .ownColor = true},
                 {.shape = MeshShape::Cylinder,
                  .size = {0.16f, 0.2f, 0.16f},
                  .offset = {0.3f, 3.12f, 0.0f},
                  .tint = Rgb(150, 150, 160),
                  .ownColor = true},
                 {.shape = MeshShape::Sphere,
                  .size = {0.42f, 0.42f, 0.42f},
                  .offset = {0.3f, 3.45f, 0.0f},
                  .tint = Rgb(255, 140, 30),
                  .ownColor = true},
                 {.shape = MeshShape::Cone,
                  .size = {0.4f, 0.6f, 0.4f},
                  .offset = {0.3f, 3.8f, 0.0f},
                  .tint = Rgb(255, 140, 30),
                  .ownColor = true}},
                Rgb(220, 30, 40));
        // Covers y 0 to 3, which is the body and almost all of the hood. The flame stands above
        // the box and adds no room for pieces.
        AddShatterBox(mesh, {1.2f, 3.0f, 0.7f}, {0.0f, 1.5f, 0.0f});
    });
    // Both bursts hang on the item, beside the mesh and not under it. They are added once Splinter
    // has returned, which keeps the mesh the first child, the one that shatters.
    AddBurst(*obj, "CartoonyFightAction2", {0.0f, 2.5f, 0.0f},
             {.count = 40,
              .palette = {Rgb(255, 220, 40), Rgb(255, 120, 20), Rgb(255, 60, 30)},
              .speed = 9.0f,
              .lifetime = 0.6f,
              .size = 0.35f});
    // A low ring: the circle of radius 1 lies around y 0.3, near the foot of the lighter, while
    // the other burst starts up at 2.5.
    AddBurst(*obj, "CartoonyBodySlam", {0.0f, 0.3f, 0.0f},
             {.count = 24,
              .color = Rgb(255, 255, 255, 0.9f),
              .speed = 6.0f,
              .lifetime = 0.5f,
              .size = 0.6f,
              .shape = engine::ParticleShape::Circle,
              .radius = 1.0f});
    return obj;
}

// A round sweet in a twisted wrapper: the sweet lies across the track with a frill at each end.
std::unique_ptr<GameObject> BuildCandy(const nlohmann::json& fields) {
    auto obj = Splinter("Candy", ItemID::Candy, fields, [](GameObject& mesh, SplinterItemController&) {
        const Vector4 wrapper = Rgb(255, 120, 190);
        // The two cones are turned by opposite angles about z, so that each points at the sweet
        // and opens outwards. A cone is 1 long and centred 1.3 out, so it runs from 0.8 to 1.8 and
        // its tip sinks 0.1 into the sweet, whose half width is 0.9.
        AddLook(mesh, "Candy",
                {{.shape = MeshShape::Sphere, .size = {1.8f, 1.5f, 1.5f}, .offset = {0.0f, 0.9f, 0.0f}},
                 {.shape = MeshShape::Cylinder,
                  .size = {1.55f, 0.5f, 1.55f},
                  .offset = {0.0f, 0.9f, 0.0f},
                  .rotation = {0.0f, 0.0f, 90.0f},
                  .tint = Rgb(255, 255, 255)},
                 {.shape = MeshShape::Cone,
                  .size = {1.2f, 1.0f, 1.2f},
                  .offset = {1.3f, 0.9f, 0.0f},
                  .rotation = {0.0f, 0.0f, 90.0f},
                  .tint = wrapper},
                 {.shape = MeshShape::Cone,
                  .size = {1.2f, 1.0f, 1.2f},
                  .offset = {-1.3f, 0.9f, 0.0f},
                  .rotation = {0.0f, 0.0f, -90.0f},
                  .tint = wrapper}},
                Rgb(255, 60, 120));
        // The width of 3.6 is twice the 1.8 where the frills end, so the wrapper ends break up
        // along with the sweet.
        AddShatterBox(mesh, {3.6f, 1.5f, 1.5f}, {0.0f, 0.9f, 0.0f});
    });
    AddBurst(*obj, "SoftBodySlam", {0.0f, 0.8f, 0.0f},
             {.count = 30,
              .palette = {Rgb(255, 120, 190), Rgb(255, 255, 255), Rgb(255, 200, 230)},
              .speed = 6.0f,
              .lifetime = 0.7f,
              .size = 0.4f});
    return obj;
}

// A clear block of ice with a frosted top.
std::unique_ptr<GameObject> BuildIce(const nlohmann::json& fields) {
    auto obj = Splinter("Ice", ItemID::Ice, fields, [](GameObject& mesh, SplinterItemController&) {
        // The frosted slab is 2.02 wide against the block's 2.0. Its sides stand 0.01 outside the
        // block's, since faces in one plane would flicker.
        AddLook(mesh, "Ice",
                {{.shape = MeshShape::Box, .size = {2.0f, 1.8f, 2.0f}, .offset = {0.0f, 0.9f, 0.0f}},
                 {.shape = MeshShape::Box,
                  .size = {2.02f, 0.2f, 2.02f},
                  .offset = {0.0f, 1.7f, 0.0f},
                  .tint = Rgb(250, 255, 255, 0.9f)}},
                Rgb(170, 225, 255, 0.75f));
        // The same size and centre as the block itself: y from 0 to 1.8.
        AddShatterBox(mesh, {2.0f, 1.8f, 2.0f}, {0.0f, 0.9f, 0.0f});
    });
    return obj;
}

// A loose part held still (kinematic, no gravity) until its item lets it go.
GameObject* HeldPart(GameObject& parent, const std::string& name, Vector3 at, engine::MeshPart look,
                     Vector4 color, float mass) {
    GameObject* part = parent.CreateChild(name);
    part->transform->SetLocalPosition(at);
    const Vector3 size = look.size;
    AddLook(*part, name, {look}, color);
    // The collider takes the look's size without its offset or rotation, so a part passed in here
    // should be centred on its object and unturned. Its place belongs in the at argument.
    part->AddComponent<engine::BoxCollider>()->SetSize(size);
    auto* body = part->AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by contacts or gravity. That matters for the coins, which are
    // 0.7 wide but only 0.5 apart: as free bodies they would push each other away at once.
    body->SetKinematic(true);
    body->SetUseGravity(false);
    body->SetMass(mass);
    return part;
}

// A pink piggy bank with a coin slot on its back, its shards ("piggybank-mix") and the coins inside it
// ("Golds").
std::unique_ptr<GameObject> BuildPiggyBank(const nlohmann::json& fields) {
    // The bank is made twice over: the whole pig as one look without a body, and the same volume
    // as eight held shards. The coins are a third group under their own child, so each group can
    // be handled by itself.
    auto obj = GameObject::Create("PiggyBank");
    auto* item = obj->AddComponent<PiggybankController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 3.0f, 3.4f);

    const Vector4 pink = Rgb(255, 150, 180);
    const Vector4 dark = Rgb(120, 40, 60);
    GameObject* pig = obj->CreateChild("piggybank");
    // Snout, nostrils and eyes lie at negative z and the curled tail at z 1.9, so the pig faces
    // the negative z side. The legs are 0.7 tall and centred at 0.35, which puts their feet at y
    // 0.
    AddLook(
        *pig, "PiggyBank",
        {{.shape = MeshShape::Sphere, .size = {3.0f, 2.6f, 3.6f}, .offset = {0.0f, 1.75f, 0.0f}},
         {.shape = MeshShape::Cylinder,
          .size = {1.1f, 0.5f, 1.1f},
          .offset = {0.0f, 1.8f, -1.85f},
          .rotation = {90.0f, 0.0f, 0.0f},
          .tint = Rgb(255, 120, 160)},
         {.shape = MeshShape::Sphere,
          .size = {0.2f, 0.3f, 0.1f},
          .offset = {-0.22f, 1.8f, -2.1f},
          .tint = dark},
         {.shape = MeshShape::Sphere,
          .size = {0.2f, 0.3f, 0.1f},
          .offset = {0.22f, 1.8f, -2.1f},
          .tint = dark},
         {.shape = MeshShape::Sphere,
          .size = {0.3f, 0.3f, 0.2f},
          .offset = {-0.6f, 2.35f, -1.5f},
          .tint = dark},
         {.shape = MeshShape::Sphere,
          .size = {0.3f, 0.3f, 0.2f},
          .offset = {0.6f, 2.35f, -1.5f},
          .tint = dark},
         {.shape = MeshShape::Cone,
          .size = {0.7f, 0.7f, 0.5f},
          .offset = {-0.8f, 3.1f, -0.9f},
          .rotation = {-20.0f, 0.0f, 15.0f}},
         {.shape = MeshShape::Cone,
          .size = {0.7f, 0.7f, 0.5f},
          .offset = {0.8f, 3.1f, -0.9f},
          .rotation = {-20.0f, 0.0f, -15.0f}},
         {.shape = MeshShape::Box, .size = {0.9f, 0.1f, 0.2f}, .offset = {0.0f, 3.05f, 0.2f}, .tint = dark},
         {.shape = MeshShape::Cylinder, .size = {0.55f, 0.7f, 0.55f}, .offset = {-0.8f, 0.35f, -1.0f}},
         {.shape = MeshShape::Cylinder, .size = {0.55f, 0.7f, 0.55f}, .offset = {0.8f, 0.35f, -1.0f}},
         {.shape = MeshShape::Cylinder, .size = {0.55f, 0.7f, 0.55f}, .offset = {-0.8f, 0.35f, 1.0f}},
         {.shape = MeshShape::Cylinder, .size = {0.55f, 0.7f, 0.55f}, .offset = {0.8f, 0.35f, 1.0f}},
         {.shape = MeshShape::Torus,
          .size = {0.5f, 0.1f, 0.5f},
          .offset = {0.0f, 2.0f, 1.9f},
          .rotation = {0.0f, 90.0f, 90.0f}}},
        pink);

    // Two boxes along each axis. With their size added to the spacing they reach x 1.37 and z 1.7
    // to either side and y 0.55 to 2.85, just within the outer bounds of the body sphere (1.5, 1.8
    // and 0.45 to 3.05). Gaps of 0.1 to 0.2 keep neighbours from touching. The counter runs on
    // through the three loops and names them shard0 to shard7.
    GameObject* mix = obj->CreateChild("piggybank-mix");
    int n = 0;
    for (float y : {1.1f, 2.3f})
        for (float x : {-0.72f, 0.72f})
            for (float z : {-0.9f, 0.9f})
                HeldPart(*mix, "shard" + std::to_string(n++), {x, y, z},
                         {.shape = MeshShape::Box, .size = {1.3f, 1.1f, 1.6f}}, pink, 1.0f);

    GameObject* golds = obj->CreateChild("Golds");
    // Two rows of three: i % 3 picks the column and the whole-number division i / 3 the row. Coin
    // 4 gets column 1 and row 1, so x 0 and y 1.8. A coin weighs 5 against a shard's 1.
    for (int i = 0; i < 6; ++i)
        HeldPart(*golds, "coin" + std::to_string(i), {-0.5f + 0.5f * (i % 3), 1.3f + 0.5f * (i / 3), 0.0f},
                 {.shape = MeshShape::Cylinder, .size = {0.7f, 0.12f, 0.7f}}, Rgb(255, 200, 40), 5.0f);
    return obj;
}

// A cube of 3 × 3 × 3 small cubes in six bright colours.
std::unique_ptr<GameObject> BuildMagicCube(const nlohmann::json& fields) {
    // The small cubes are held parts placed right under the root, with no whole model beside them:
    // what shows before the break is the same set of bodies that comes loose.
    auto obj = GameObject::Create("MagicCube");
    auto* item = obj->AddComponent<MagicCubeController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, 3.2f, 3.2f);
    // The colour index x + 2y + 4z changes by 1, 2 or 4 from a cube to the next along an axis.
    // None of these is a multiple of 6, so two cubes that meet face to face differ in colour. For
    // x 2, y 1, z 1 the sum is 8, and 8 % 6 = 2 gives yellow.
    const Vector4 colors[] = {Rgb(230, 40, 50), Rgb(255, 140, 20), Rgb(255, 220, 30),
                              Rgb(40, 180, 80), Rgb(30, 110, 230), Rgb(245, 245, 245)};
    // The spacing of the cubes. With an edge of 0.88 it leaves gaps of 0.07, and the lowest layer,
    // centred at 0.475, clears the base by 0.035.
    constexpr float kCell = 0.95f;
    int n = 0;
    // x runs fastest, then z, then y, so a cube's number is 9y + 3z + x and cube0 to cube8 are the
    // bottom layer.
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x, ++n)
                HeldPart(
                    *obj, "cube" + std::to_string(n), {(x - 1) * kCell, 0.475f + y * kCell, (z - 1) * kCell},
                    {.shape = MeshShape::Box, .size = Vector3(0.88f)}, colors[(x + 2 * y + 4 * z) % 6], 1.0f);
    return obj;
}

// A brown roach on the track, crawling until a shoe lands on it; the splash under it starts tiny. The body
// is modelled ten times over and scaled down, so that squashing it is a scale on one axis.
std::unique_ptr<GameObject> BuildRoach(const nlohmann::json& fields) {
    // Body and splash are separate children because each has its own scale: the body can be
    // flattened while the splash grows.
    auto obj = GameObject::Create("Roach");
    auto* item = obj->AddComponent<RoachController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, kTriggerWidth, kTriggerWidth);

    // The crawl track below finds the body by this name, so both strings have to change together.
    GameObject* body = obj->CreateChild("蟑螂2");
    // At this scale the shell, modelled 10 wide, 4 high and 15 long, comes to 1.2 by 0.48 by 1.8.
    body->transform->SetLocalScale(Vector3(0.12f));
    const Vector4 shell = Rgb(115, 60, 25);
    const Vector4 legs = Rgb(70, 35, 15);
    std::vector<engine::MeshPart> parts = {
        {.shape = MeshShape::Sphere, .size = {10.0f, 4.0f, 15.0f}, .offset = {0.0f, 2.4f, 0.0f}},
        {.shape = MeshShape::Box, .size = {0.4f, 0.5f, 13.0f}, .offset = {0.0f, 4.3f, 0.5f}, .tint = legs},
        {.shape = MeshShape::Sphere, .size = {5.0f, 3.2f, 4.5f}, .offset = {0.0f, 2.2f, -9.0f}, .tint = legs},
        {.shape = MeshShape::Box,
         .size = {0.5f, 0.5f, 9.0f},
         .offset = {-1.8f, 3.2f, -14.0f},
         .rotation = {-15.0f, -20.0f, 0.0f},
         .tint = legs},
        {.shape = MeshShape::Box,
         .size = {0.5f, 0.5f, 9.0f},
         .offset = {1.8f, 3.2f, -14.0f},
         .rotation = {-15.0f, 20.0f, 0.0f},
         .tint = legs}};
    // One long box makes a pair of legs: 15 wide under a shell of 10, it sticks out 2.5 on either
    // side. Three of them give the six legs.
    for (float z : {-4.0f, 0.0f, 4.0f})
        parts.push_back(
            {.shape = MeshShape::Box, .size = {15.0f, 0.7f, 0.7f}, .offset = {0.0f, 1.0f, z}, .tint = legs});
    AddLook(*body, "Roach", std::move(parts), shell);

    GameObject* blood = obj->CreateChild("green-blood");
    // Lifted a little off the base, so that the flat disc does not lie in the same plane as the
    // ground.
    blood->transform->SetLocalPosition(Vector3(0.0f, 0.02f, 0.0f));
    // The disc is 1.6 wide, so it starts out at 0.16.
    blood->transform->SetLocalScale(Vector3(0.1f));
    AddLook(*blood, "Roach splash", {{.shape = MeshShape::Cylinder, .size = {1.6f, 0.02f, 1.6f}}},
            Rgb(110, 200, 40));

    // The crawl: the body scuttles from side to side until the animator is switched off.
    engine::Track crawl{.path = "蟑螂2",
                        .property = engine::TrackProperty::LocalPosition,
                        .keys = {{.time = 0.0f, .value = {-0.12f, 0.0f, 0.0f}},
                                 {.time = 0.3f, .value = {0.12f, 0.0f, 0.05f}},
                                 {.time = 0.6f, .value = {-0.12f, 0.0f, 0.0f}}}};
    // The first and last keys hold the same position and the state's length ends on the last key,
    // so the loop closes without a jump. The track writes only the position and leaves the body's
    // scale free for the squash.
    obj->AddComponent<engine::Animator>(
        Controller("Roach", {State(0, {.name = "crawl", .length = 0.6f, .loop = true, .tracks = {crawl}})}));
    return obj;
}

// The scene's one fracture controller, which every shattering item of the level uses.
std::unique_ptr<GameObject> BuildFracture(const nlohmann::json&) {
    // Takes no fields; the object exists only to carry the component.
    auto obj = GameObject::Create("Fracture");
    obj->AddComponent<engine::Fracture>();
    return obj;
}

}  // namespace

// The strings are the keys the templates are found under, so a changed name has to change wherever
// it is asked for as well.
void RegisterBreakItemTemplates(engine::Runtime& rt) {
    rt.templates.Register("Items/Diamond", BuildDiamond);
    rt.templates.Register("Items/Lighter", BuildLighter);
    rt.templates.Register("Items/Candy", BuildCandy);
    rt.templates.Register("Items/Ice", BuildIce);
    rt.templates.Register("Items/PiggyBank", BuildPiggyBank);
    rt.templates.Register("Items/MagicCube", BuildMagicCube);
    rt.templates.Register("Items/Roach", BuildRoach);
    rt.templates.Register("Effects/Fracture", BuildFracture);
}

}  // namespace stompwalk
