/*
 * Builds the pieces of a level's track, each an object tree made from a few JSON fields. Every
 * builder first registers the shared materials, then hangs meshes, colliders and triggers on a new
 * root object. Meshes are kept in the render assets under a name made of kind and size, so equal
 * pieces share them. Ground and slopes are solid and marked as track, while the pitfall and the
 * two markers carry only triggers. One looping timeline keeps the pitfall's trigger, rim and lids
 * in step.
 */
#include "gameplay/track_pieces.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/timeline.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/build_helpers.h"

namespace stompwalk {

using engine::GameObject;
using engine::Vector3;
using engine::Vector4;

namespace {

constexpr int kGroundLayer = 10;
constexpr float kGroundDepth = 1.0f;
constexpr float kTriggerHeight = 14.0f;

// Looked up through the current runtime, so one must exist before a piece is built.
engine::RenderAssets& Assets() {
    return engine::Runtime::Current().Get<engine::RenderAssets>();
}

// Sizes are written to two decimals, so sizes that round alike share one name and one mesh. A slab
// 10 wide and 40 long is "Slab_10.00x1.00x40.00".
std::string SizeName(const char* kind, const Vector3& size) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s_%.2fx%.2fx%.2f", kind, size.x, size.y, size.z);
    return buf;
}

// The mesh name holds only kind and size. Boxes of the same kind and size but with another offset
// or rotation would all get the shape of the first one built, so they need kinds of their own.
// This adds a renderer only, no collider.
void AddBox(GameObject* obj, const char* kind, const Vector3& size, const Vector3& offset,
            const std::string& material, const Vector3& rotation = Vector3(0.0f), bool castShadows = true) {
    auto& assets = Assets();
    const std::string name = SizeName(kind, size);
    std::shared_ptr<const engine::Mesh> mesh =
        assets.HasMesh(name) ? assets.GetMesh(name)
                             : assets.Add(engine::Mesh{.name = name,
                                                       .parts = {{.shape = engine::MeshShape::Box,
                                                                  .size = size,
                                                                  .offset = offset,
                                                                  .rotation = rotation}}});
    obj->AddComponent<engine::MeshRenderer>(mesh, assets.GetMaterial(material))->castShadows = castShadows;
}

// The track's floor: a slab `width` across and `length` long from z = 0, its top at y = 0 with rounded
// edges. Its ends are open: pieces overlap, and an end face would show as a dark line across the top.
void AddSlab(GameObject* obj, float width, float length, const Vector3& origin) {
    auto& assets = Assets();
    const std::string name = SizeName("Slab", {width, kGroundDepth, length});
    std::shared_ptr<const engine::Mesh> mesh = assets.HasMesh(name) ? assets.GetMesh(name) : nullptr;
    if (!mesh) {
        const float h = width * 0.5f, r = 0.35f, d = kGroundDepth;
        // The outline runs up the left side, over the top and down the right side, and the points
        // must stay in that order. With width 10 the left corner curves from (-5, -0.35) to
        // (-4.65, 0). A width under 0.7 would make the two corners cross.
        std::vector<engine::Vector2> section = {{-h, -d}, {-h, -r}};
        for (int i = 1; i < 4; ++i) {
            // Gives 157.5, 135 and 112.5 degrees. The arc's ends, 180 and 90, are pushed as plain
            // points, so no point comes twice.
            const float a = 3.14159265f * (1.0f - 0.5f * float(i) / 4.0f);
            section.push_back({-h + r + r * std::cos(a), -r + r * std::sin(a)});
        }
        section.push_back({-h + r, 0.0f});
        section.push_back({h - r, 0.0f});
        for (int i = 1; i < 4; ++i) {
            // The right corner goes on downwards: 67.5, 45 and 22.5 degrees.
            const float a = 3.14159265f * (0.5f - 0.5f * float(i) / 4.0f);
            section.push_back({h - r + r * std::cos(a), -r + r * std::sin(a)});
        }
        section.push_back({h, -r});
        section.push_back({h, -d});
        std::vector<std::vector<Vector3>> rings(2);
        for (const auto& p : section) {
            rings[0].push_back({p.x, p.y, 0.0f});
            rings[1].push_back({p.x, p.y, length});
        }
        engine::Mesh m{.name = name};
        m.parts.push_back({.shape = engine::MeshShape::Surface,
                           .surface = engine::mesh::Share(engine::mesh::Loft(rings, false))});
        mesh = assets.Add(std::move(m));
    }
    GameObject* slab = obj->CreateChild("Slab");
    slab->transform->SetLocalPosition(origin);
    slab->AddComponent<engine::MeshRenderer>(mesh, assets.GetMaterial("Track"))->castShadows = false;
}

void RegisterTrackLooks() {
    auto& assets = Assets();
    // "Track" stands for the whole set: once it is there, nothing below runs. A new material
    // belongs after this line.
    if (assets.HasMaterial("Track")) return;
    assets.Add(engine::Material{.name = "Track",
                                .color = {0.93f, 0.9f, 0.84f, 1.0f},
                                .secondColor = Vector4{0.86f, 0.82f, 0.75f, 1.0f},
                                .texture = "tiles"});
    // A shut lid is pale planks, so that it reads as solid ground against the dark of an open hole.
    assets.Add(engine::Material{.name = "Trapdoor",
                                .color = {0.84f, 0.62f, 0.38f, 1.0f},
                                .secondColor = Vector4{0.7f, 0.49f, 0.28f, 1.0f},
                                .texture = "lanes"});
    assets.Add(engine::Material{.name = "Pit", .color = {0.05f, 0.05f, 0.07f, 1.0f}});
    assets.Add(engine::Material{.name = "PitRim",
                                .color = {1.0f, 0.78f, 0.1f, 1.0f},
                                .secondColor = Vector4{0.12f, 0.1f, 0.1f, 1.0f},
                                .texture = "stripes"});
    assets.Add(engine::Material{.name = "PitRimOpen",
                                .color = {1.0f, 0.22f, 0.12f, 1.0f},
                                .secondColor = Vector4{1.0f, 0.97f, 0.9f, 1.0f},
                                .texture = "stripes"});
    assets.Add(
        engine::Material{.name = "AutoWalk", .color = {1.0f, 0.85f, 0.2f, 1.0f}, .texture = "stripes"});
    assets.Add(engine::Material{.name = "Finish",
                                .color = {1.0f, 1.0f, 1.0f, 1.0f},
                                .secondColor = Vector4{0.1f, 0.1f, 0.1f, 1.0f},
                                .texture = "checker"});
    assets.Add(engine::Material{.name = "FinishPost", .color = {0.9f, 0.2f, 0.25f, 1.0f}});
}

// The shoe tests this tag before it prints a footprint. It reads the tag from the object that
// holds the collider, so that object must be the one marked.
void MakeGround(GameObject* obj) {
    // Copied from a string, not assigned from a one-letter literal, which g++ 12 at -O3 misreads as an
    // overlapping copy (-Wrestrict).
    static const std::string kTrackTag = "T";
    obj->tag = kTrackTag;
    obj->layer = kGroundLayer;
}

engine::BoxCollider* AddTrigger(GameObject* obj, const Vector3& size, const Vector3& center) {
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize(size);
    box->SetCenter(center);
    return box;
}

}  // namespace

std::unique_ptr<GameObject> BuildGround(const nlohmann::json& fields) {
    RegisterTrackLooks();
    const float length = Field(fields, "length", 40.0f);
    const float width = Field(fields, "width", 10.0f);
    auto obj = GameObject::Create("Ground");
    MakeGround(obj.get());
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->SetSize({width, kGroundDepth, length});
    // Half a depth down puts the box's top at y = 0, level with the slab.
    box->SetCenter({0.0f, -kGroundDepth * 0.5f, length * 0.5f});
    AddSlab(obj.get(), width, length, Vector3(0.0f));
    return obj;
}

std::unique_ptr<GameObject> BuildSlope(const nlohmann::json& fields) {
    RegisterTrackLooks();
    const float length = Field(fields, "length", 16.0f);
    const float width = Field(fields, "width", 10.0f);
    const float rise = Field(fields, "rise", 1.5f);
    auto obj = GameObject::Create("Slope");
    MakeGround(obj.get());
    // The surface's origin is the middle of the ramp's top; its box hangs below that.
    GameObject* surface = obj->CreateChild("Surface");
    MakeGround(surface);
    surface->transform->SetLocalPosition({0.0f, rise * 0.5f, length * 0.5f});
    // The minus sign lifts the far end. A length of 16 with a rise of 1.5 gives about -5.4
    // degrees.
    surface->transform->SetLocalEulerAngles({-std::atan2(rise, length) * engine::kRad2Deg, 0.0f, 0.0f});
    auto* box = surface->AddComponent<engine::BoxCollider>();
    // Measured along the sloping top, not the level: about 16.07 for 16 by 1.5. That way the top
    // runs from y = 0 at the start to the full rise at the far end.
    box->SetSize({width, kGroundDepth, std::sqrt(length * length + rise * rise)});
    box->SetCenter({0.0f, -kGroundDepth * 0.5f, 0.0f});
    // The slab begins at its own z = 0 but the box is centred, hence the shift back by half the
    // length.
    AddSlab(surface, width, box->size().z, Vector3(0.0f, 0.0f, -box->size().z * 0.5f));
    return obj;
}

std::unique_ptr<GameObject> BuildPitfall(const nlohmann::json& fields) {
    RegisterTrackLooks();
    const float length = Field(fields, "length", 12.0f);
    const float width = Field(fields, "width", 10.0f);
    // These limits keep the cycle workable: open and shut each last at least 0.1 s, and the
    // shortest period keeps the clamp's upper bound above its lower one. A negative phase counts
    // as 0, and a phase of 7 in a period of 3 becomes 1.
    const float period = std::max(0.5f, Field(fields, "period", 3.0f));
    const float open = std::clamp(Field(fields, "open", 1.2f), 0.1f, period - 0.1f);
    const float phase = std::fmod(std::max(0.0f, Field(fields, "phase", 0.0f)), period);

    constexpr float kRim = 0.5f;
    auto obj = GameObject::Create("Pitfall");
    GameObject* pit = obj->CreateChild("Pit");
    AddBox(pit, "Pit", {width - 0.4f, 0.02f, length - 0.4f}, {0.0f, 0.01f, length * 0.5f}, "Pit",
           Vector3(0.0f), false);
    // Warning stripes around the hole, so that a trapdoor reads as one from far off: yellow and black round
    // a shut lid, red and white (a rim a little wider, over them) round the dark of an open hole.
    const auto addRim = [&](const char* name, const char* material, float rim, float height) {
        // The near and far strips take the full width. The side strips are two rims shorter, 11
        // for a length of 12 and a rim of 0.5, so the corners are not covered twice.
        GameObject* group = obj->CreateChild(name);
        const struct {
            const char* name;
            Vector3 at, size;
        } strips[] = {
            {"Near", {0.0f, 0.0f, rim * 0.5f}, {width, height, rim}},
            {"Far", {0.0f, 0.0f, length - rim * 0.5f}, {width, height, rim}},
            {"Left", {-(width - rim) * 0.5f, 0.0f, length * 0.5f}, {rim, height, length - 2 * rim}},
            {"Right", {(width - rim) * 0.5f, 0.0f, length * 0.5f}, {rim, height, length - 2 * rim}}};
        for (const auto& strip : strips) {
            GameObject* part = group->CreateChild(strip.name);
            part->transform->SetLocalPosition(strip.at);
            AddBox(part, material, strip.size, {0.0f, height * 0.5f, 0.0f}, material, Vector3(0.0f), false);
        }
        return group;
    };
    addRim("Rim", "PitRim", kRim, 0.05f);
    addRim("Glow", "PitRimOpen", kRim + 0.2f, 0.08f)->SetActive(false);
    // Only a planted sole reaches down into the hole; a swinging one passes over it.
    GameObject* hole = obj->CreateChild("Hole");
    hole->tag = "Pitfall";
    // Reaches from y = -1.25 to 0.25 and stops half a unit inside each side.
    AddTrigger(hole, {width - 1.0f, 1.5f, length}, {0.0f, -0.5f, length * 0.5f});
    // Starts off, and the timeline switches it. The hole must stay a direct child of the object
    // with the timeline, because the shoe looks for that on the hole's parent.
    hole->SetActive(false);

    engine::AnimationClip clip{.name = "Trapdoor", .length = period, .loop = true};
    const auto isOpen = [&](float t) {
        // Time since the last opening. Adding a period keeps the value from going negative when t
        // is before the phase. With period 3, open 1.2 and phase 2.5, t = 0 gives 0.5, which is
        // open: the window runs on past the loop's end.
        const float since = std::fmod(t - phase + period, period);
        return since < open;
    };
    // The hole's trigger, and the open rim with it.
    for (const char* path : {"Hole", "Glow"}) {
        // The path is a child's name, so renaming that child means changing it here too.
        engine::Track track{.path = path, .property = engine::TrackProperty::Active};
        // In that example this is 0.7, so the keys are added at 0, 2.5 and 0.7 and have to be
        // sorted. A phase or shut time of 0 adds no key, since the key at 0 already holds that
        // state.
        const float shut = std::fmod(phase + open, period);
        track.keys.push_back({.time = 0.0f, .active = isOpen(0.0f)});
        if (phase > 0.0f) track.keys.push_back({.time = phase, .active = true});
        if (shut > 0.0f) track.keys.push_back({.time = shut, .active = false});
        std::sort(track.keys.begin(), track.keys.end(),
                  [](const engine::Keyframe& a, const engine::Keyframe& b) { return a.time < b.time; });
        clip.tracks.push_back(std::move(track));
    }

    // Two leaves hinged inside the stripes swing down while the hole is open. Shut, they lie over the hole's
    // dark and under the stripes' top. Each side is a mesh of its own: the leaf lies on the other side of
    // its hinge.
    constexpr float kLidTop = 0.045f, kLidThickness = 0.02f;
    // With width 10 each leaf is 4.5 wide and hinged at x = -4.5 or 4.5, so the two meet in the
    // middle.
    const float leaf = width * 0.5f - kRim;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        GameObject* door = obj->CreateChild(side == 0 ? "DoorLeft" : "DoorRight");
        door->transform->SetLocalPosition({sign * leaf, kLidTop, length * 0.5f});
        // A shut leaf fills y from 0.025 to 0.045, between the dark's top at 0.02 and the stripes'
        // at 0.05.
        AddBox(door, side == 0 ? "TrapdoorLeft" : "TrapdoorRight",
               {leaf, kLidThickness, length - 2.0f * kRim},
               {-sign * leaf * 0.5f, -kLidThickness * 0.5f, 0.0f}, "Trapdoor");
        engine::Track swing{.path = door->name, .property = engine::TrackProperty::LocalEulerAngles};
        constexpr int kKeys = 60;
        for (int i = 0; i <= kKeys; ++i) {
            // Keys are a sixtieth of the period apart, 0.05 s for 3 s, so a leaf turns between two
            // neighbouring keys. The last key, at t = period, wraps round to the pose at 0, which
            // joins the loop.
            const float t = period * static_cast<float>(i) / kKeys;
            // Opposite signs, because the leaves reach inwards from opposite hinges and both free
            // edges must go down.
            swing.keys.push_back({.time = t, .value = {0.0f, 0.0f, isOpen(t) ? sign * 80.0f : 0.0f}});
        }
        clip.tracks.push_back(std::move(swing));
    }
    // The clip is moved away here, so every track has to be added before this.
    obj->AddComponent<engine::Timeline>(std::move(clip));
    return obj;
}

std::unique_ptr<GameObject> BuildAutoWalk(const nlohmann::json& fields) {
    RegisterTrackLooks();
    const float width = Field(fields, "width", 10.0f);
    auto obj = GameObject::Create("TAuto");
    obj->tag = "TAuto";
    // The trigger reaches 2 units before and behind the marker's origin, while the painted stripe
    // is only 1 deep.
    AddTrigger(obj.get(), {width, kTriggerHeight, 4.0f}, {0.0f, kTriggerHeight * 0.5f, 0.0f});
    AddBox(obj.get(), "AutoWalk", {width, 0.03f, 1.0f}, {0.0f, 0.015f, 0.0f}, "AutoWalk", Vector3(0.0f),
           false);
    return obj;
}

std::unique_ptr<GameObject> BuildEnd(const nlohmann::json& fields) {
    RegisterTrackLooks();
    const float width = Field(fields, "width", 10.0f);
    auto obj = GameObject::Create("T_end");
    AddBox(obj.get(), "Finish", {width, 0.03f, 3.0f}, {0.0f, 0.015f, 0.0f}, "Finish", Vector3(0.0f), false);
    // Deep enough that the dash past the auto-walk marker, 7 units a step, cannot step over it.
    GameObject* trigger = obj->CreateChild("TEnd");
    trigger->tag = "TEnd";
    // Covers z from -7 to 15, so it begins ahead of the gate and lies mostly past it.
    AddTrigger(trigger, {width, kTriggerHeight, 22.0f}, {0.0f, kTriggerHeight * 0.5f, 4.0f});
    for (int side = 0; side < 2; ++side) {
        GameObject* post = obj->CreateChild(side == 0 ? "PostLeft" : "PostRight");
        // With width 10 the posts stand at x = -5.5 and 5.5, their inner faces 0.1 outside the
        // track's edge.
        post->transform->SetLocalPosition({(side == 0 ? -1.0f : 1.0f) * (width * 0.5f + 0.5f), 0.0f, 0.0f});
        AddBox(post, "FinishPost", {0.8f, 16.0f, 0.8f}, {0.0f, 8.0f, 0.0f}, "FinishPost");
    }
    GameObject* banner = obj->CreateChild("Banner");
    // 1.8 wider than the track, so its ends are flush with the posts' outer faces. It hangs from y
    // = 14 to 16, level with the posts' tops.
    AddBox(banner, "Banner", {width + 1.8f, 2.0f, 0.3f}, {0.0f, 15.0f, 0.0f}, "Finish");
    return obj;
}

}  // namespace stompwalk
