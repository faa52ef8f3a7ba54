/*
 * Builds the game objects behind the item templates, a pooled emoji and two footprints, and
 * registers their builders by path. An item builder creates the root, adds its controller, reads
 * the placement's fields and then adds the trigger, because some triggers are sized from the
 * Offset just read. Looks made of primitives follow, on the root or on named children, with sole
 * deformers or animators to crush them. Clips reach children by name and controllers by method
 * name, so the strings in tracks and events must match the child names and methods they stand for.
 * Looks are registered by name in the shared render assets, which the egg shells use to build
 * their surfaces once. Ownership of the finished tree passes to the caller.
 */
#include "gameplay/items/item_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/items/break_item_templates.h"
#include "gameplay/items/can_controller.h"
#include "gameplay/items/color_controller.h"
#include "gameplay/items/egg_controller.h"
#include "gameplay/items/emoji_controller.h"
#include "gameplay/items/honey_controller.h"
#include "gameplay/items/hot_dog_controller.h"
#include "gameplay/items/item_parts.h"
#include "gameplay/items/milk_controller.h"
#include "gameplay/items/orange_controller.h"
#include "gameplay/items/plant_cube_controller.h"

namespace stompwalk {
namespace {

using engine::GameObject;
using engine::MeshPart;
using engine::MeshShape;
using engine::Vector3;
using engine::Vector4;
using namespace item_parts;

// A puddle on the ground that a spill controller spreads.
GameObject* AddPuddle(GameObject& item, const std::string& childName, const std::string& look, Vector4 color,
                      float diameter, const std::string& onSpill = {}) {
    GameObject* puddle = item.CreateChild(childName);
    // The disc is 0.04 thick and centred at 0.02, so it lies from 0 to 0.04 above the item's base;
    // it is also moved 0.8 along z from the item's middle.
    puddle->transform->SetLocalPosition(Vector3(0.0f, 0.02f, 0.8f));
    AddLook(*puddle, look, {{.shape = MeshShape::Cylinder, .size = {diameter, 0.04f, diameter}}}, color);
    // `look` names both the mesh and the controller, so two puddles that differ in colour or
    // diameter need different names.
    puddle->AddComponent<engine::Animator>(SpillController(look, onSpill));
    // The puddle's animator sits on the child while the method belongs to the item's controller on
    // the root, so the event needs a relay to climb up. Without a method name the spill clip calls
    // nothing and no relay is added.
    if (!onSpill.empty()) puddle->AddComponent<ItemEventRelay>(std::vector<std::string>{onSpill});
    return puddle;
}

// A low item whose press heights follow its Offset. The sole starts 2 above the pressed height, so
// the default Offset of 0.2 gives 0.2 + 2 = 2.2, the height of the can.
std::unique_ptr<GameObject> BuildCan(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Can");
    auto* item = obj->AddComponent<CanController>();
    ApplyFields(*item, fields, kLowOffset);
    // Must come after ApplyFields: before it, `Offset` would not yet hold the placement's value
    // and the trigger would end at the wrong height.
    AddTrigger(*obj, item->Offset + ItemController::kReach, kTriggerWidth, kTriggerWidth);

    // The mesh and its deformer sit on the inner of two children with the same name; the puddle
    // and the fizz hang from the root, outside the part that is crushed.
    GameObject* body = obj->CreateChild("cocola1")->CreateChild("cocola1");
    // A soda can at a glance: red with a white band, a silver lid inside a rolled rim, a pull tab, and a
    // silver foot; all of it below 2.2, where the lid meets the sole.
    const Vector4 silver = Rgb(200, 204, 210);
    // The parts stack up from the base: the foot from 0 to 0.16, the wall from 0.16 to 2.12, the
    // lid from 2.03 to 2.13 and the tab up to 2.17. The white band is 1.42 wide against the wall's
    // 1.4, so it stands 0.01 proud on each side and the two surfaces do not coincide.
    AddLook(*body, "Can",
            {{.shape = MeshShape::Cylinder, .size = {1.4f, 1.96f, 1.4f}, .offset = {0.0f, 1.14f, 0.0f}},
             {.shape = MeshShape::Cylinder,
              .size = {1.42f, 0.6f, 1.42f},
              .offset = {0.0f, 1.2f, 0.0f},
              .tint = Rgb(245, 245, 245)},
             {.shape = MeshShape::Cylinder,
              .size = {1.2f, 0.16f, 1.2f},
              .offset = {0.0f, 0.08f, 0.0f},
              .tint = silver,
              .ownColor = true},
             {.shape = MeshShape::Cylinder,
              .size = {1.36f, 0.1f, 1.36f},
              .offset = {0.0f, 2.08f, 0.0f},
              .tint = silver,
              .ownColor = true},
             {.shape = MeshShape::Torus,
              .size = {1.4f, 0.1f, 1.4f},
              .offset = {0.0f, 2.14f, 0.0f},
              .tint = silver,
              .ownColor = true},
             {.shape = MeshShape::Box,
              .size = {0.28f, 0.04f, 0.5f},
              .offset = {0.0f, 2.15f, 0.18f},
              .tint = Rgb(170, 174, 182),
              .ownColor = true}},
            Rgb(200, 16, 46));
    // A can 2.2 tall, as high as the sole stands at its first press: its lid stays right under the sole.
    AddSoleDeformer(*body, engine::DeformKind::Squash, 2.0f / 2.2f, 2.2f, true);

    // No method is named, so this puddle only spreads; it makes no call to the item.
    AddPuddle(*obj, "spill", "Can spill", Rgb(92, 46, 20), 3.0f);
    // The fizz that shoots out of the pressed can.
    GameObject* cola = obj->CreateChild("cola");
    // The cone is 2.5 tall and offset by half of that, which puts its base at this child's origin.
    // Scaling therefore makes the jet grow upward from height 1 to 3.5 instead of swelling about
    // its middle.
    cola->transform->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    // Starts at zero size so that nothing shows before the animator first poses it.
    cola->transform->SetLocalScale(Vector3(0.0f));
    AddLook(*cola, "Can fizz",
            {{.shape = MeshShape::Cone, .size = {0.8f, 2.5f, 0.8f}, .offset = {0.0f, 1.25f, 0.0f}}},
            Rgb(140, 80, 40));
    // The empty path in the tracks scales the fizz object itself. State 1 ends at full size and
    // state 2 starts there, so the jet shrinks without a jump when state 1 has run its 0.5 s.
    const Vector3 none(0.0f), full(1.0f);
    cola->AddComponent<engine::Animator>(Controller(
        "Can fizz",
        {State(0, {.name = "still", .length = 0.0f, .tracks = {ScaleTrack("", none, none, 0, 0)}}),
         State(1, {.name = "fizz", .length = 0.5f, .tracks = {ScaleTrack("", none, full, 0, 0.5f)}}),
         State(2, {.name = "flat", .length = 0.8f, .tracks = {ScaleTrack("", full, none, 0, 0.8f)}})}));
    return obj;
}

// Its heights come from the controller's constants instead of the Offset: the trigger ends at
// kTop, and the deformer is set up by hand below to match.
std::unique_ptr<GameObject> BuildPaintPot(const nlohmann::json& fields) {
    auto obj = GameObject::Create("PaintPot");
    auto* item = obj->AddComponent<ColorController>();
    ApplyFields(*item, fields, 0.0f);
    AddTrigger(*obj, ColorController::kTop, kTriggerWidth, kTriggerWidth);

    // The ring is turned upright about x to serve as the handle. It is 1.4 across and centred at
    // 4.1, so it reaches 4.1 + 0.7 = 4.8, the body height given to the deformer; change the two
    // together.
    AddLook(*obj, "PaintPot",
            {{.shape = MeshShape::Cylinder, .size = {2.2f, 4.0f, 2.2f}, .offset = {0.0f, 2.0f, 0.0f}},
             {.shape = MeshShape::Torus,
              .size = {1.4f, 0.12f, 1.4f},
              .offset = {0.0f, 4.1f, 0.0f},
              .rotation = {90.0f, 0.0f, 0.0f},
              .tint = Rgb(160, 160, 160)}},
            Rgb(30, 120, 220));
    // The pot's progress runs from the height the shoe came in at (about the trigger's top) down to its
    // floor height; its handle stays under the trigger's top.
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.5f, 4.8f, false);
    // AddSoleDeformer returns the point cache, so the component that holds the heights is fetched
    // from the object. They have to be set before the item wakes, since that is when the deformer
    // is fitted.
    auto* fit = obj->GetComponent<SoleDeformer>();
    fit->pressedY = ColorController::kFloor;
    // The sole stands at pressedY + travel (1 - p), which at p = 0 gives kFloor + kTop. The
    // trigger already ends at kTop, so touchY passes on the height where the shoe really makes
    // contact.
    fit->travel = ColorController::kTop;
    fit->touchY = ColorController::kTop;
    AddPuddle(*obj, "spill", "PaintPot spill", Rgb(30, 120, 220), 4.0f);
    return obj;
}

// Sets the curve of the shell, the upper end of the top half and that half's deformer height, so
// the three stay in step.
constexpr float kEggHeight = 4.9f;

// The band of an egg's shell from height y0 to y1: round at the bottom, narrower toward its top, turned
// about its axis; each look's surface is built once and shared by every egg.
void AddEggShell(GameObject& obj, const std::string& name, float y0, float y1, float grow, Vector4 color) {
    // On a hit only the name counts: the heights, `grow` and the colour are ignored and the
    // registered look is used. A shell with other values therefore needs a name of its own.
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    if (assets.HasMesh(name) && assets.HasMaterial(name)) {
        obj.AddComponent<engine::MeshRenderer>(assets.GetMesh(name), assets.GetMaterial(name));
        return;
    }
    // Points of radius and height, from y0 up to y1; 20 rows need 21 points, hence the `<=` in the
    // loop.
    std::vector<engine::Vector2> profile;
    constexpr int kRows = 20;
    for (int i = 0; i <= kRows; ++i) {
        const float y = y0 + (y1 - y0) * float(i) / kRows;
        // t runs from -1 at the bottom to 1 at the tip; the (1 - 0.2 t) makes the egg's narrow end.
        const float t = std::clamp(2.0f * y / kEggHeight - 1.0f, -1.0f, 1.0f);
        // At equal distances from the middle the lower side is wider: at y = 1.225, t is -0.5 and
        // the radius 1.75 * 0.866 * 1.1 = 1.67, while at y = 3.675, t is 0.5 and the radius 1.36.
        // At t = -1 and t = 1 the root is 0, which closes the egg at its bottom and its tip.
        profile.push_back({1.75f * grow * std::sqrt(std::max(0.0f, 1.0f - t * t)) * (1.0f - 0.2f * t), y});
    }
    AddLook(obj, name,
            {{.shape = MeshShape::Surface, .surface = engine::mesh::Share(engine::mesh::Lathe(profile, 24))}},
            color);
}

// A tall item: the trigger and both deformers are measured from the fixed press height, so the
// Offset read from the fields does not enter into them here. Its trigger is 1 wider than that of
// the low items.
std::unique_ptr<GameObject> BuildEgg(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Egg");
    auto* item = obj->AddComponent<EggController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, kTriggerWidth + 1.0f, kTriggerWidth + 1.0f);

    const Vector4 shell = Rgb(250, 240, 220);
    GameObject* bottom = obj->CreateChild("Shell_Bottom");
    // This half runs from 0 to 3.0 and the top one from 2.4 to 4.9, so they overlap by 0.6 and
    // leave no gap at the seam.
    AddEggShell(*bottom, "Egg bottom", 0.0f, 3.0f, 1.0f, shell);
    AddSoleDeformer(*bottom, engine::DeformKind::Flatten, 0.4f, 3.0f, false);
    // A hair wider, so that where the halves overlap the top one shows: the crack's seam.
    GameObject* top = obj->CreateChild("Shell_Top");
    AddEggShell(*top, "Egg top", 2.4f, kEggHeight, 1.02f, shell);
    // The height is measured from the item's base, not from the lower edge of the band: 4.9 here,
    // although this half is only 2.5 tall. Each half has its own deformer because each has its own
    // mesh and top.
    AddSoleDeformer(*top, engine::DeformKind::Flatten, 0.4f, kEggHeight, false);
    GameObject* yolk = obj->CreateChild("Yolk");
    // The child's name is the path used by the tracks below; renaming one means renaming the
    // other.
    yolk->transform->SetLocalPosition(Vector3(0.0f, 0.02f, 0.0f));
    AddLook(*yolk, "Egg yolk",
            {{.shape = MeshShape::Cylinder, .size = {4.0f, 0.05f, 4.0f}, .tint = Rgb(255, 255, 255)},
             {.shape = MeshShape::Sphere,
              .size = {1.4f, 0.4f, 1.4f},
              .offset = {0, 0.1f, 0},
              .tint = Rgb(255, 190, 0)}},
            shell);

    // State 1 cracks the shell (the crack calls OnSpill), state 2 lays it open.
    const Vector3 none(0.0f, 1.0f, 0.0f), half(0.5f, 1.0f, 0.5f), full(1.0f);
    // The yolk's y scale stays at 1 while x and z grow from 0, so it spreads over the ground
    // without rising. The animator is on the same object as the controller, so its OnSpill event
    // needs no relay.
    obj->AddComponent<engine::Animator>(Controller(
        "Egg",
        {State(0, {.name = "whole", .length = 0.0f, .tracks = {ScaleTrack("Yolk", none, none, 0, 0)}}),
         State(1, {.name = "crack",
                   .length = 0.6f,
                   .events = {{.time = 0.3f, .method = "OnSpill"}},
                   .tracks = {ScaleTrack("Yolk", none, half, 0, 0.6f)}}),
         State(2, {.name = "open", .length = 0.6f, .tracks = {ScaleTrack("Yolk", half, full, 0, 0.6f)}})}));
    return obj;
}

// A low item sized from its Offset. The jar ends at 1.9 and the lid spans 1.9 to 2.2; the label's
// radius of 0.97 clears the belly's 0.95, so it lies just outside the glass.
std::unique_ptr<GameObject> BuildHoney(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Honey");
    auto* item = obj->AddComponent<HoneyController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, kTriggerWidth, kTriggerWidth);

    // A squat jar with round shoulders, a label round its belly and a golden lid.
    AddLook(*obj, "Honey",
            {{.shape = MeshShape::Surface,
              .surface = engine::mesh::Share(engine::mesh::Lathe({{0.0f, 0.0f},
                                                                  {0.82f, 0.0f},
                                                                  {0.92f, 0.12f},
                                                                  {0.95f, 0.9f},
                                                                  {0.9f, 1.6f},
                                                                  {0.7f, 1.82f},
                                                                  {0.62f, 1.9f},
                                                                  {0.0f, 1.9f}},
                                                                 16))},
             {.shape = MeshShape::Surface,
              .tint = Rgb(250, 236, 200),
              .ownColor = true,
              .surface = engine::mesh::Share(engine::mesh::Lathe({{0.97f, 0.45f}, {0.97f, 1.25f}}, 16))},
             {.shape = MeshShape::Cylinder,
              .size = {1.4f, 0.3f, 1.4f},
              .offset = {0, 2.05f, 0},
              .tint = Rgb(200, 140, 40),
              .ownColor = true}},
            Rgb(240, 170, 20));
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.8f, 2.2f, true);
    // The root has no animator, so the puddle's own clip calls OnSpill, 0.2 s into spreading,
    // through the relay.
    AddPuddle(*obj, "spill", "Honey spill", Rgb(235, 160, 10), 3.2f, "OnSpill");
    return obj;
}

// A tall item posed in two ways: the deformer on the root keeps it under the sole, and the
// animator scales the bun child, which carries the sausage with it.
std::unique_ptr<GameObject> BuildHotDog(const nlohmann::json& fields) {
    auto obj = GameObject::Create("HotDog");
    auto* item = obj->AddComponent<HotDogController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, kTriggerWidth + 1.0f, kTriggerWidth + 1.0f);
    AddSoleDeformer(*obj, engine::DeformKind::Flatten, 0.4f, 5.0f, false);

    // A long roll split along its top into two halves, the sausage lying in the cleft and out past the
    // ends, a zigzag of mustard along it.
    GameObject* bun = obj->CreateChild("HotDog");
    std::vector<MeshPart> halves;
    // The quarter turn about x lays the capsule's 5.0 length along z and stands its 3.3 depth
    // upright, so the offset of 1.65 rests it on the ground. `side` mirrors the x offset and the 6
    // degree tilt, which makes the second half a reflection of the first.
    for (float side : {-1.0f, 1.0f})
        halves.push_back({.shape = MeshShape::Capsule,
                          .size = {1.9f, 5.0f, 3.3f},
                          .offset = {side * 0.8f, 1.65f, 0.0f},
                          .rotation = {90.0f, 0.0f, -side * 6.0f}});
    AddLook(*bun, "HotDog bun", std::move(halves), Rgb(226, 162, 88));
    // Made a child of the bun so that the single "HotDog" track bends and bursts both together.
    GameObject* sausage = bun->CreateChild("HotDog_2");
    std::vector<engine::Vector3> zigzag;
    // Eleven points step 0.46 along z from -2.3 to 2.3, with x swapping between -0.45 and 0.45.
    // The sausage's top is at 3.6 + 0.85 = 4.45, above the line at 4.38, but the 0.13 radius of
    // the mustard lifts its upper side to 4.51, so it still shows where it crosses the middle.
    for (int i = 0; i <= 10; ++i)
        zigzag.push_back({(i % 2 == 0 ? -0.45f : 0.45f), 4.38f, -2.3f + 0.46f * static_cast<float>(i)});
    // The sausage is 6.0 long against the bun's 5.0, so it sticks out 0.5 at each end.
    AddLook(*sausage, "HotDog sausage",
            {{.shape = MeshShape::Capsule,
              .size = {1.7f, 6.0f, 1.7f},
              .offset = {0, 3.6f, 0},
              .rotation = {90.0f, 0.0f, 0.0f}},
             {.shape = MeshShape::Surface,
              .tint = Rgb(250, 200, 30),
              .ownColor = true,
              .surface = engine::mesh::Share(engine::mesh::Sweep(engine::mesh::Circle(0.13f, 8), zigzag))}},
            Rgb(196, 70, 44));

    // State 0 is the bend, placed by "Normalized"; state 1 bursts, and its end drops the top.
    const Vector3 whole(1.0f), bent(1.15f, 0.85f, 1.0f), burst(1.3f, 0.7f, 1.05f);
    // Both clips meet at `bent`, so the burst goes on from a full bend without a jump. OnEnd is
    // timed at 0.5, the very end of the burst clip; move the event if the clip's length changes.
    obj->AddComponent<engine::Animator>(Controller(
        "HotDog",
        {State(0, {.name = "bend", .length = 1.0f, .tracks = {ScaleTrack("HotDog", whole, bent, 0, 1)}},
               "Normalized"),
         State(1, {.name = "burst",
                   .length = 0.5f,
                   .events = {{.time = 0.5f, .method = "OnEnd"}},
                   .tracks = {ScaleTrack("HotDog", bent, burst, 0, 0.5f)}})}));
    return obj;
}

// A low item sized from its Offset, with the deformer on the root and the meshes on nested
// children.
std::unique_ptr<GameObject> BuildMilk(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Milk");
    auto* item = obj->AddComponent<MilkController>();
    ApplyFields(*item, fields, kLowOffset);
    AddTrigger(*obj, item->Offset + ItemController::kReach, kTriggerWidth, kTriggerWidth);
    // The height is the sum of the parts: the carton's 1.4, the fin's centre 0.7 above that and
    // half of its 0.22 thickness, 2.21 in all.
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.8f, 2.21f, true);

    GameObject* carton = obj->CreateChild("milk");
    AddLook(*carton, "Milk carton",
            {{.shape = MeshShape::Box, .size = {1.6f, 1.4f, 1.6f}, .offset = {0, 0.7f, 0}},
             {.shape = MeshShape::Box,
              .size = {1.62f, 0.55f, 1.62f},
              .offset = {0, 0.75f, 0},
              .tint = Rgb(40, 110, 220)}},
            Rgb(250, 250, 250));
    // Hangs from the carton, not from the root, so that the squeeze of "milk" moves and scales the
    // top along with the box and no gap opens between them.
    GameObject* top = carton->CreateChild("top");
    // The fin's top stands at 2.21, about where the sole first presses.
    top->transform->SetLocalPosition(Vector3(0.0f, 1.4f, 0.0f));
    // A gable top: two slopes meeting in a sealed fin, and a blue screw cap on the front slope.
    AddLook(*top, "Milk top",
            {{.shape = MeshShape::Wedge, .size = {1.6f, 0.6f, 0.8f}, .offset = {0, 0.3f, 0.4f}},
             {.shape = MeshShape::Wedge,
              .size = {1.6f, 0.6f, 0.8f},
              .offset = {0, 0.3f, -0.4f},
              .rotation = {0.0f, 180.0f, 0.0f}},
             {.shape = MeshShape::Box, .size = {1.6f, 0.22f, 0.1f}, .offset = {0, 0.7f, 0}},
             {.shape = MeshShape::Cylinder,
              .size = {0.36f, 0.16f, 0.36f},
              .offset = {0.3f, 0.38f, -0.42f},
              .rotation = {-37.0f, 0.0f, 0.0f},
              .tint = Rgb(40, 110, 220),
              .ownColor = true}},
            Rgb(240, 240, 240));
    // No method is named here because the carton's pour clip already calls OnSpill; naming it here
    // as well would add a second call.
    AddPuddle(*obj, "spill", "Milk spill", Rgb(252, 252, 245), 3.4f);

    // State 0 squeezes the carton, placed by "Normalized"; state 1 pours (OnSpill) and pops the top (OnEnd).
    const Vector3 whole(1.0f), squeezed(1.1f, 0.9f, 1.1f);
    // State 1 goes from `squeezed` to `squeezed`: it holds the carton in its final shape for 0.8 s
    // while the two events fire, at 0.2 s and at the end.
    obj->AddComponent<engine::Animator>(Controller(
        "Milk",
        {State(0, {.name = "squeeze", .length = 1.0f, .tracks = {ScaleTrack("milk", whole, squeezed, 0, 1)}},
               "Normalized"),
         State(1, {.name = "pour",
                   .length = 0.8f,
                   .events = {{.time = 0.2f, .method = "OnSpill"}, {.time = 0.8f, .method = "OnEnd"}},
                   .tracks = {ScaleTrack("milk", squeezed, squeezed, 0, 0.8f)}})}));
    return obj;
}

// A tall item without an animator on the root: the deformer does the crushing, and the only clips
// are those of the puddle.
std::unique_ptr<GameObject> BuildOrange(const nlohmann::json& fields) {
    auto obj = GameObject::Create("Orange");
    auto* item = obj->AddComponent<OrangeController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, kTriggerWidth + 1.0f, kTriggerWidth + 1.0f);

    // The sphere spans 0 to 5.0, and the stalk, 0.6 long and centred at 5.1, ends at 5.4, which is
    // the height handed to the deformer.
    AddLook(*obj, "Orange",
            {{.shape = MeshShape::Sphere, .size = {5.0f, 5.0f, 5.0f}, .offset = {0, 2.5f, 0}},
             {.shape = MeshShape::Capsule,
              .size = {0.3f, 0.6f, 0.3f},
              .offset = {0, 5.1f, 0},
              .tint = Rgb(60, 140, 40)}},
            Rgb(255, 140, 0));
    AddSoleDeformer(*obj, engine::DeformKind::Squash, 0.4f, 5.4f, false);
    // With no clip on the root, the relay on this puddle is what brings OnSpill to the controller.
    AddPuddle(*obj, "orange_spill", "Orange spill", Rgb(255, 170, 40), 4.5f, "OnSpill");
    return obj;
}

// A tall item with no sole deformer: its animator does the whole crush by scaling the child.
std::unique_ptr<GameObject> BuildPlantCube(const nlohmann::json& fields) {
    auto obj = GameObject::Create("PlantCube");
    auto* item = obj->AddComponent<PlantCubeController>();
    ApplyFields(*item, fields, kTallPress);
    AddTrigger(*obj, kTallPress + ItemController::kReach, kTriggerWidth + 1.0f, kTriggerWidth + 1.0f);

    // The box and the dome are offset upward so that the child's origin lies at their base;
    // scaling then sinks them to the ground instead of to their middle. The dome ends at 2.0 + 0.7
    // = 2.7, which the crush's y scale of 0.02 brings down to 0.054, while the 3.4 width spreads
    // to 4.42.
    GameObject* cube = obj->CreateChild("Cube");
    AddLook(*cube, "PlantCube",
            {{.shape = MeshShape::Box, .size = {3.4f, 2.0f, 3.4f}, .offset = {0, 1.0f, 0}},
             {.shape = MeshShape::Sphere,
              .size = {2.6f, 1.4f, 2.6f},
              .offset = {0, 2.0f, 0},
              .tint = Rgb(50, 160, 60)}},
            Rgb(150, 100, 60));
    // The shoe places the crush by "Normalized"; the end of it calls OnEnd. The cube is a little lower
    // than the height the press starts at and flattens to the ground with the sole, so that no shoe
    // stands inside it.
    obj->AddComponent<engine::Animator>(Controller(
        "PlantCube", {State(0,
                            {.name = "crush",
                             .length = 1.0f,
                             .events = {{.time = 1.0f, .method = "OnEnd"}},
                             .tracks = {ScaleTrack("Cube", Vector3(1.0f), Vector3(1.3f, 0.02f, 1.3f), 0, 1)}},
                            "Normalized")}));
    return obj;
}

// Not an item to step on: it has no trigger or deformer, and it ignores the placement's fields.
std::unique_ptr<GameObject> BuildEmoji(const nlohmann::json&) {
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    auto obj = GameObject::Create("emoji");
    auto* renderer = obj->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = 10;
    auto* emoji = obj->AddComponent<EmojiController>();
    const Vector4 faces[] = {Rgb(255, 214, 0), Rgb(255, 120, 150), Rgb(120, 200, 255), Rgb(140, 230, 120),
                             Rgb(255, 160, 60)};
    int n = 0;
    for (const Vector4& face : faces) {
        // The counter gives the sprites the names emoji0 to emoji4 in the order of `faces`, which
        // is also their order in the controller's list.
        emoji->Sprites.push_back(assets.Add(engine::Sprite{.name = "emoji" + std::to_string(n++),
                                                           .color = face,
                                                           .shape = engine::SpriteShape::Face,
                                                           .size = {1.6f, 1.6f},
                                                           .detailColor = Rgb(60, 40, 20)}));
    }
    // Gives the renderer a face from the start. `front()` needs a list that is not empty, so
    // `faces` must keep at least one colour.
    renderer->sprite = emoji->Sprites.front();
    return obj;
}

// A sticky sole print lying on the ground; the right one is the mirror of the left.
std::unique_ptr<GameObject> BuildFootprint(const std::string& name, float side) {
    auto obj = GameObject::Create(name);
    // Only the front part shifts with `side`, to x = -0.1 or 0.1; the heel stays centred. The
    // shapes differ, so each foot registers its look under its own name. The front covers z from
    // -0.7 to 1.5 and the heel -1.55 to -0.45, an overlap of 0.25 that joins them. The colour is
    // written out as four numbers to carry an alpha of 0.8.
    AddLook(*obj, name,
            {{.shape = MeshShape::Plane, .size = {1.2f, 0.01f, 2.2f}, .offset = {0.1f * side, 0.01f, 0.4f}},
             {.shape = MeshShape::Plane, .size = {1.0f, 0.01f, 1.1f}, .offset = {0.0f, 0.01f, -1.0f}}},
            Vector4(0.55f, 0.33f, 0.05f, 0.8f));
    return obj;
}

}  // namespace

// Hands over builder functions, not objects; a builder makes a new tree whenever it is called with
// a placement's fields.
void RegisterItemTemplates(engine::Runtime& rt) {
    rt.templates.Register("Items/Can", BuildCan);
    rt.templates.Register("Items/PaintPot", BuildPaintPot);
    rt.templates.Register("Items/Egg", BuildEgg);
    rt.templates.Register("Items/Honey", BuildHoney);
    rt.templates.Register("Items/HotDog", BuildHotDog);
    rt.templates.Register("Items/Milk", BuildMilk);
    rt.templates.Register("Items/Orange", BuildOrange);
    rt.templates.Register("Items/PlantCube", BuildPlantCube);
    // These three and RegisterBreakItemTemplates at the end add further templates to the same
    // registry, so a path used here must not be reused there.
    RegisterSquashItemTemplates(rt);
    RegisterBurstItemTemplates(rt);
    RegisterKeyboardPianoTemplates(rt);
    rt.templates.Register("Prefabs/emoji", BuildEmoji);
    // The lambdas fix the name and side of each foot and drop the fields, which gives
    // BuildFootprint the one-argument form that the other builders have.
    rt.templates.Register("Prefabs/Lfeet",
                          [](const nlohmann::json&) { return BuildFootprint("Lfeet", -1.0f); });
    rt.templates.Register("Prefabs/Rfeet",
                          [](const nlohmann::json&) { return BuildFootprint("Rfeet", 1.0f); });
    rt.templates.Register("Managers/AudioManager", BuildAudioManager);
    RegisterBreakItemTemplates(rt);
}

}  // namespace stompwalk
