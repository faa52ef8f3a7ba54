/*
 * Builds the walker as a tree of game objects and computes its animation in code. Paths for the
 * two soles are sampled, each sample is solved into hip, knee and ankle angles, and these become
 * keyframe tracks in the clips of one animator controller. BuildWalker registers the meshes and
 * materials first, because the legs look them up by name, then hangs both legs from the hips and
 * hands their renderers and the skin lists to PlayerController. The tracks find joints by path, so
 * object names in BuildLeg and BuildWalker must match those in MakeLegTracks and HipsTrack.
 */
#include "gameplay/walker_rig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "gameplay/build_helpers.h"
#include "gameplay/level_music.h"
#include "gameplay/player_controller.h"
#include "gameplay/shoe_controller.h"
#include "gameplay/skin_pictures.h"
#include "gameplay/walker_fall.h"
#include "gameplay/walker_models.h"
#include "gameplay/walker_stance.h"

namespace stompwalk {

using engine::AnimationClip;
using engine::GameObject;
using engine::Keyframe;
using engine::Track;
using engine::TrackProperty;
using engine::Vector3;
using engine::Vector4;

namespace {

using walker_models::kFootSkins;
using walker_models::kLineSkins;
using walker_models::kShoeSkins;
// Intervals in the walk clip, giving 97 keys. The quickest part of the step, the foot's rise,
// lasts 0.075 of the cycle and so gets about seven of them.
constexpr int kCycleKeys = 96;
constexpr float kDeg = 57.29577951308232f;

// Eases from 0 to 1 with no slope at either end. The clamp lets callers pass values outside 0 to
// 1, which SolePath relies on to hold the foot still before and after its swing.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Joint angles (degrees about x) that put the ankle of a leg hanging from the hip at `ankle` (y, z relative
// to the hip), the knee bending forward, and keep the shoe level.
struct LegPose {
    float hip, knee, ankle;
};

// Two-bone solution by the law of cosines: `bend` is the angle at the hip between the thigh and
// the line to the ankle, and adding it puts the knee in front. For example, with both bones of
// length L and the ankle L straight below the hip, bend is 60 degrees, the thigh points 60 ahead
// and the shin 60 back, so the joints get hip -60, knee 120, ankle -60.
LegPose SolveLeg(float y, float z) {
    const float T = WalkerRig::kThigh, S = WalkerRig::kShin;
    float d = std::sqrt(y * y + z * z);
    // The lower bound avoids dividing by zero below; the upper one keeps a slight bend in the
    // knee. A target beyond reach is not met: the leg stretches toward it and stops short.
    d = std::clamp(d, 0.05f, T + S - 0.01f);
    const float toAnkle = std::atan2(z, -y);
    // When the bones differ in length and the target is very near, or through rounding, the cosine
    // can leave -1 to 1, and acos would then put NaN into the keys.
    const float bend = std::acos(std::clamp((T * T + d * d - S * S) / (2.0f * T * d), -1.0f, 1.0f));
    const float thigh = toAnkle + bend;
    const float kneeZ = T * std::sin(thigh), kneeY = -T * std::cos(thigh);
    const float shin = std::atan2(z - kneeZ, -(y - kneeY));
    // A joint turned by +a about x swings its segment backward, so a segment pointing `a` ahead is -a.
    const float hip = -thigh * kDeg;
    // Measured from the thigh, as the shin's joint is a child of the thigh's and inherits its
    // turn.
    const float knee = -(shin - thigh) * kDeg;
    // All three turns are about x, so they add up; the ankle undoes the sum of the other two and
    // the sole stays level.
    return {hip, knee, -(hip + knee)};
}

// `dip`: how far the hips sit below their standing height.
LegPose PoseForSole(const Vector3& sole, float dip = 0.0f) {
    // The ankle is kAnkle above the sole, and the hip is at standing height less the dip. A larger
    // dip brings the target closer to the hip, which bends the knee more.
    const float ankleY = sole.y + WalkerRig::kAnkle - (WalkerRig::kHipHeight - dip);
    return SolveLeg(ankleY, sole.z);
}

struct LegTracks {
    Track hip, knee, ankle;
};

// Paths start at the object carrying the Animator, the walker's root. For "Left" the ankle is
// "Rig/Hips/LeftUpLeg/LeftLeg/LeftFoot", the same chain BuildLeg creates.
LegTracks MakeLegTracks(const std::string& side) {
    const std::string hip = "Rig/Hips/" + side + "UpLeg";
    const std::string knee = hip + "/" + side + "Leg";
    const std::string ankle = knee + "/" + side + "Foot";
    return {{.path = hip, .property = TrackProperty::LocalEulerAngles},
            {.path = knee, .property = TrackProperty::LocalEulerAngles},
            {.path = ankle, .property = TrackProperty::LocalEulerAngles}};
}

void AddKey(LegTracks& tracks, float time, const Vector3& sole, float dip) {
    const LegPose p = PoseForSole(sole, dip);
    tracks.hip.keys.push_back({.time = time, .value = {p.hip, 0.0f, 0.0f}});
    tracks.knee.keys.push_back({.time = time, .value = {p.knee, 0.0f, 0.0f}});
    tracks.ankle.keys.push_back({.time = time, .value = {p.ankle, 0.0f, 0.0f}});
}

void Take(AnimationClip& clip, LegTracks&& tracks) {
    clip.tracks.push_back(std::move(tracks.hip));
    clip.tracks.push_back(std::move(tracks.knee));
    clip.tracks.push_back(std::move(tracks.ankle));
}

// A clip whose left and right soles follow `left(u)` and `right(u)` (u a fraction of its length), keyed
// `keys` times, with the legs solved for hips sunk by `dip(u)`.
template <class LeftFn, class RightFn, class DipFn>
AnimationClip LegClip(std::string name, float length, bool loop, int keys, LeftFn left, RightFn right,
                      DipFn dip) {
    // Only the legs are keyed here. With a dip other than zero the clip also needs a hips track
    // sunk by the same amount, or the soles leave their paths; DippedPoseClip adds it.
    AnimationClip clip{.name = std::move(name), .length = length, .loop = loop};
    LegTracks l = MakeLegTracks("Left"), r = MakeLegTracks("Right");
    // Both ends are included, so `keys` intervals make keys + 1 keys, and a still pose needs just
    // 1.
    for (int i = 0; i <= keys; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(keys);
        AddKey(l, length * u, left(u), dip(u));
        AddKey(r, length * u, right(u), dip(u));
    }
    Take(clip, std::move(l));
    Take(clip, std::move(r));
    return clip;
}

template <class LeftFn, class RightFn>
AnimationClip PoseClip(std::string name, float length, bool loop, int keys, LeftFn left, RightFn right) {
    return LegClip(std::move(name), length, loop, keys, left, right, [](float) { return 0.0f; });
}

// How far the hips sink through a walk cycle: most where the feet are furthest apart, so that neither leg
// ever straightens into a stick, and not at all as the swinging foot passes the planted one.
constexpr float kStrideDip = 1.1f;

// Two dips per cycle: the full 1.1 at u = 0 and 0.5, where the soles are a whole step apart, and
// none at 0.25 and 0.75, where they pass.
float StrideDip(float u) {
    return kStrideDip * (0.5f + 0.5f * std::cos(4.0f * 3.14159265f * u));
}

Vector3 Planted(float z) {
    return {0.0f, WalkerRig::kPlantY, z};
}

// The win pose is two hops: in each, the whole body rises kHop (the hips' track) with the soles tucked up
// kTuck under it; between and after them the legs stand.
constexpr float kHop = 3.0f;
constexpr float kTuck = 1.6f;
// Start and end of each hop as fractions of the clip. At the win clip's 1.6 seconds, the first
// runs from 0.128 to 0.672 seconds.
constexpr float kHops[2][2] = {{0.08f, 0.42f}, {0.52f, 0.86f}};

// Where `u` (a fraction of the clip) is within a hop: 0 to 1, or -1 between the hops.
float HopPhase(float u) {
    for (const auto& hop : kHops)
        if (u > hop[0] && u < hop[1]) return (u - hop[0]) / (hop[1] - hop[0]);
    return -1.0f;
}

// The sole's place as if the hips stood still. HopHeight then lifts the hips with the legs
// attached, so at the top of a hop the soles are kHop + kTuck = 4.6 above where they stand.
Vector3 HopSole(float u) {
    const float s = HopPhase(u);
    if (s < 0.0f) return Planted(0.6f);
    return {0.0f, WalkerRig::kPlantY + kTuck * std::sin(3.14159265f * s), 0.6f};
}

float HopHeight(float u) {
    const float s = HopPhase(u);
    return s < 0.0f ? 0.0f : kHop * std::sin(3.14159265f * s);
}

// The hips' place over a clip: standing, plus `rise(u)`.
template <class RiseFn>
Track HipsTrack(float length, int keys, RiseFn rise) {
    // The keys hold the whole local position, not an offset, so they replace the height
    // BuildWalker gives the hips.
    Track hips{.path = "Rig/Hips", .property = TrackProperty::LocalPosition};
    for (int i = 0; i <= keys; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(keys);
        hips.keys.push_back({.time = length * u, .value = {0.0f, WalkerRig::kHipHeight + rise(u), 0.0f}});
    }
    return hips;
}

// Like PoseClip, with the hips sunk by `dip(u)` and the legs bent to keep the soles on their paths.
template <class LeftFn, class RightFn, class DipFn>
AnimationClip DippedPoseClip(std::string name, float length, bool loop, int keys, LeftFn left, RightFn right,
                             DipFn dip) {
    AnimationClip clip = LegClip(std::move(name), length, loop, keys, left, right, dip);
    // Takes the same length and key count as the legs, so hips and legs are keyed at the same
    // moments and the two dips cancel: with a dip of 0.5 the hips drop 0.5 while the soles stay
    // planted.
    clip.tracks.push_back(HipsTrack(length, keys, [&](float u) { return -dip(u); }));
    return clip;
}

engine::ParticleSystem* AddConfetti(GameObject* root, const std::string& name, const Vector3& at) {
    GameObject* obj = root->CreateChild(name);
    obj->transform->SetLocalPosition(at);
    auto* ps = obj->AddComponent<engine::ParticleSystem>();
    ps->burst = {.count = 80,
                 .palette = {Rgb(255, 82, 82), Rgb(255, 214, 64), Rgb(76, 217, 100), Rgb(64, 156, 255),
                             Rgb(186, 104, 255), Rgb(255, 138, 216)},
                 .speed = 14.0f,
                 .lifetime = 2.5f,
                 .size = 0.35f,
                 .shape = engine::ParticleShape::Cone,
                 .radius = 0.6f,
                 .angle = 30.0f};
    ps->duration = 2.5f;
    ps->gravityModifier = 0.6f;
    return ps;
}

// A missing key or a value of the wrong kind leaves `out` as it was. Booleans and numbers are not
// exchanged: a 1 given for a bool field is ignored.
template <class T>
void ReadField(const nlohmann::json& fields, const char* key, T& out) {
    auto it = fields.find(key);
    if (it == fields.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else {
        if (it->is_number()) out = it->get<T>();
    }
}

// The renderers whose looks change with the skin. `foot` is the shin's renderer and `thigh` the
// bare skin, not the shorts' leg. The pointers are borrowed; BuildLeg fills them in this order.
struct Leg {
    engine::SkinnedMeshRenderer* shoe;
    engine::Renderer* foot;
    engine::SkinnedMeshRenderer* strap;
    engine::Renderer* thigh;
};

// Each joint is a child of the one above, offset by the bone between them, with the lengths
// SolveLeg uses. The skin 0 assets must be registered already.
Leg BuildLeg(GameObject* hips, const std::string& side, float x, engine::RenderAssets& assets) {
    GameObject* upLeg = hips->CreateChild(side + "UpLeg");
    upLeg->transform->SetLocalPosition({x, 0.0f, 0.0f});
    upLeg->AddComponent<engine::MeshRenderer>(assets.GetMesh("Thigh"), assets.GetMaterial("Shorts"));
    // A separate object from the shorts' leg, because the bare skin wears the foot material and
    // has to match the shin.
    GameObject* skin = upLeg->CreateChild(side + "ThighSkin");
    auto* thigh = skin->AddComponent<engine::SkinnedMeshRenderer>(assets.GetMesh("ThighSkin"),
                                                                  assets.GetMaterial("Foot0"));
    GameObject* leg = upLeg->CreateChild(side + "Leg");
    leg->transform->SetLocalPosition({0.0f, -WalkerRig::kThigh, 0.0f});
    auto* foot =
        leg->AddComponent<engine::SkinnedMeshRenderer>(assets.GetMesh("Shin"), assets.GetMaterial("Foot0"));
    GameObject* ankle = leg->CreateChild(side + "Foot");
    ankle->transform->SetLocalPosition({0.0f, -WalkerRig::kShin, 0.0f});

    GameObject* shoe = ankle->CreateChild(side + "Shoe");
    // Puts the shoe's origin at the sole, undoing the kAnkle that PoseForSole adds.
    shoe->transform->SetLocalPosition({0.0f, -WalkerRig::kAnkle, 0.0f});
    shoe->tag = "Player";
    auto* box = shoe->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({1.6f, 1.4f, 3.2f});
    // Half the box's height of 1.4, so its underside lies level with the sole.
    box->SetCenter({0.0f, 0.7f, 0.0f});
    shoe->AddComponent<ShoeController>()->IsLeft = side == "Left";
    auto* shoeRenderer = shoe->AddComponent<engine::SkinnedMeshRenderer>(
        assets.GetMesh((side == "Left" ? "ShoeLeft" : "ShoeRight") + std::string("0")),
        assets.GetMaterial("Shoe0"));
    GameObject* strap = shoe->CreateChild(side + "Line");
    auto* strapRenderer = strap->AddComponent<engine::SkinnedMeshRenderer>(
        assets.GetMesh((side == "Left" ? "LineLeft" : "LineRight") + std::string("0")),
        assets.GetMaterial("Line0"));
    return {shoeRenderer, foot, strapRenderer, thigh};
}

}  // namespace

// One foot's cycle relative to the walker, starting with the foot a half step h ahead. In the
// first half it is planted and slides back evenly to -h, so it stays put on the ground if the
// walker advances 4h per cycle. In the second half it swings forward again. Wrapping `u` lets the
// other foot ask for u + 0.5.
Vector3 SolePath(float u) {
    u -= std::floor(u);
    const float h = WalkerRig::kHalfStep;
    if (u < 0.5f) return Planted(h - 4.0f * h * u);
    const float s = (u - 0.5f) * 2.0f;
    // The foot moves forward between 0.15 and 0.85 of the swing and rises and lands outside that
    // span, so it is at full height whenever it travels.
    const float z = -h + 2.0f * h * Smooth((s - 0.15f) / 0.7f);
    const float lift = Smooth(s / 0.15f) * Smooth((1.0f - s) / 0.15f);
    return {0.0f, WalkerRig::kPlantY + WalkerRig::kLift * lift, z};
}

std::shared_ptr<const engine::AnimatorController> WalkerAnimation() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "Walker";
    const auto left = [](float u) { return SolePath(u); };
    const auto right = [](float u) { return SolePath(u + 0.5f); };
    // Standing: the feet side by side under the hips, the left a little ahead, the knees soft. From the
    // camera behind, a foot planted a whole step back would hide its knee and read as a bent pipe.
    const auto standLeft = [](float) { return Planted(1.0f); };
    const auto standRight = [](float) { return Planted(0.0f); };
    // Its hips track also puts them back where a hop may have left them. WalkerStance eases the first step.
    const auto standDip = [](float) { return 0.5f; };
    controller->states.push_back(
        {.value = 0, .clip = DippedPoseClip("Stand", 1.0f, true, 1, standLeft, standRight, standDip)});
    controller->states.push_back(
        {.value = 1,
         .clip = DippedPoseClip("Walk", 1.0f, true, kCycleKeys, left, right, StrideDip),
         .drivenBy = "Progress"});
    AnimationClip win = PoseClip("Win", 1.6f, false, 32, HopSole, HopSole);
    win.tracks.push_back(HipsTrack(win.length, 32, HopHeight));
    // Set on the clip's last moment, after both hops have ended.
    win.events.push_back({.time = win.length, .method = "OnWin"});
    controller->states.push_back({.value = 2, .clip = std::move(win)});
    AnimationClip end = PoseClip(
        "End", 1.0f, false, 1, [](float) { return Planted(0.6f); }, [](float) { return Planted(0.6f); });
    // Same soles and hip height as the last key of the win clip, so going from one to the other
    // does not move the body.
    end.tracks.push_back(HipsTrack(end.length, 1, [](float) { return 0.0f; }));
    controller->states.push_back({.value = 3, .clip = std::move(end)});
    return controller;
}

void RegisterWalkerLooks(engine::Runtime& rt) {
    namespace models = walker_models;
    auto& assets = rt.Get<engine::RenderAssets>();
    // One material stands for the whole set: if it is there, everything below is taken as
    // registered, so building another walker adds nothing twice.
    if (assets.HasMaterial("Shoe0")) return;
    for (int i = 0; i < kShoeSkins; ++i) {
        const std::string n = std::to_string(i);
        assets.Add(models::ShoeMaterial(i));
        assets.Add(models::Shoe("ShoeLeft" + n, i, -1.0f));
        assets.Add(models::Shoe("ShoeRight" + n, i, 1.0f));
    }
    for (int i = 0; i < kFootSkins; ++i)
        assets.Add(models::FootMaterial(i));
    for (int i = 0; i < kLineSkins; ++i) {
        const std::string n = std::to_string(i);
        assets.Add(models::StrapMaterial(i));
        // Left and right straps have the same shape; they get separate names because the lookups
        // are by side.
        assets.Add(models::Strap("LineLeft" + n, i));
        assets.Add(models::Strap("LineRight" + n, i));
    }
    assets.Add(models::Shorts());
    assets.Add(models::Thigh(WalkerRig::kThigh));
    assets.Add(models::ThighSkin(WalkerRig::kThigh));
    assets.Add(models::Shin(WalkerRig::kShin));
    assets.Add(models::Hips());
    RegisterSkinPictures(assets);
}

// Returns the finished tree, owned by the caller. `fields` overrides the controller's own
// defaults, and any of them may be left out.
std::unique_ptr<GameObject> BuildWalker(const nlohmann::json& fields) {
    engine::Runtime& rt = engine::Runtime::Current();
    RegisterWalkerLooks(rt);
    auto& assets = rt.Get<engine::RenderAssets>();

    auto root = GameObject::Create(PlayerController::kName);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    root->AddComponent<engine::Animator>(WalkerAnimation());
    AddConfetti(root.get(), "ConfettiExplosionRainbow1", {-5.0f, 1.0f, 4.0f});
    AddConfetti(root.get(), "ConfettiExplosionRainbow2", {5.0f, 1.0f, 4.0f});

    GameObject* rig = root->CreateChild("Rig");
    GameObject* hips = rig->CreateChild("Hips");
    hips->transform->SetLocalPosition({0.0f, WalkerRig::kHipHeight, 0.0f});
    hips->AddComponent<engine::MeshRenderer>(assets.GetMesh("Hips"), assets.GetMaterial("Shorts"));
    const Leg left = BuildLeg(hips, "Left", -WalkerRig::kHipSide, assets);
    const Leg right = BuildLeg(hips, "Right", WalkerRig::kHipSide, assets);

    auto* walker = root->AddComponent<PlayerController>();
    root->AddComponent<LevelMusic>();
    root->AddComponent<WalkerFall>();
    root->AddComponent<WalkerStance>();
    walker->LeftSope = left.shoe;
    walker->RightSope = right.shoe;
    walker->Foot = left.foot;
    walker->RightFoot = right.foot;
    walker->Thighs = {left.thigh, right.thigh};
    walker->LeftLine = left.strap;
    walker->RightLine = right.strap;
    // Lists are filled in skin order, so index i means skin i in the materials and in both sides'
    // meshes alike.
    for (int i = 0; i < kShoeSkins; ++i) {
        const std::string n = std::to_string(i);
        walker->ShoeMaterial.push_back(assets.GetMaterial("Shoe" + n));
        walker->LeftShoeMesh.push_back(assets.GetMesh("ShoeLeft" + n));
        walker->RightShoeMesh.push_back(assets.GetMesh("ShoeRight" + n));
    }
    for (int i = 0; i < kFootSkins; ++i)
        walker->FootMaterial.push_back(assets.GetMaterial("Foot" + std::to_string(i)));
    for (int i = 0; i < kLineSkins; ++i) {
        const std::string n = std::to_string(i);
        walker->LineMaterial.push_back(assets.GetMaterial("Line" + n));
        walker->LeftLineMesh.push_back(assets.GetMesh("LineLeft" + n));
        walker->RightLineMesh.push_back(assets.GetMesh("LineRight" + n));
    }
    ReadField(fields, "MoveRate", walker->MoveRate);
    ReadField(fields, "MaxMoveRate", walker->MaxMoveRate);
    // Has to follow the read above, so that it keeps the level's own limit and not the default.
    walker->sceneMaxMoveRate = walker->MaxMoveRate;
    ReadField(fields, "AutoMoveRate", walker->AutoMoveRate);
    ReadField(fields, "Sensitivity", walker->Sensitivity);
    ReadField(fields, "A", walker->A);
    ReadField(fields, "canMove", walker->canMove);
    ReadField(fields, "isMain", walker->isMain);
    ReadField(fields, "CanInput", walker->CanInput);
    return root;
}

}  // namespace stompwalk
