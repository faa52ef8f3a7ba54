#include "gameplay/walker_models.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/mesh_builder.h"
#include "gameplay/build_helpers.h"

namespace stompwalk::walker_models {
namespace {

using engine::MeshPart;
using engine::MeshShape;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
namespace mesh = engine::mesh;

struct ShoeLook {
    Vector4 upper;
    const char* pattern;
    Vector4 second;
    Vector4 sole;
    Vector4 accent;
    Vector4 laces;
};

constexpr Vector4 kWhite = Rgb(250, 250, 250);
// Nine sneakers, then the three star skins, which sparkle.
constexpr ShoeLook kShoes[kShoeSkins] = {
    {Rgb(230, 57, 70), "", kWhite, kWhite, kWhite, kWhite},
    {Rgb(29, 53, 87), "bands", Rgb(240, 240, 245), kWhite, Rgb(255, 140, 40), kWhite},
    {Rgb(255, 196, 20), "dots", kWhite, kWhite, Rgb(30, 50, 110), Rgb(30, 50, 110)},
    {Rgb(42, 170, 150), "", kWhite, Rgb(255, 240, 210), Rgb(255, 110, 150), kWhite},
    {Rgb(250, 140, 60), "halves", kWhite, kWhite, Rgb(120, 70, 40), kWhite},
    {Rgb(131, 56, 236), "checks", Rgb(190, 160, 255), kWhite, Rgb(255, 214, 0), Rgb(255, 214, 0)},
    {Rgb(255, 40, 130), "dots", Rgb(255, 190, 220), kWhite, kWhite, kWhite},
    {Rgb(58, 134, 255), "bands", Rgb(170, 220, 255), kWhite, Rgb(230, 40, 50), Rgb(230, 40, 50)},
    {Rgb(34, 34, 38), "", kWhite, kWhite, Rgb(230, 40, 50), kWhite},
    {Rgb(255, 200, 30), "sparkle", kWhite, kWhite, kWhite, Rgb(255, 240, 170)},
    {Rgb(196, 200, 215), "sparkle", kWhite, Rgb(30, 40, 90), Rgb(60, 120, 255), kWhite},
    {Rgb(255, 105, 180), "sparkle", kWhite, kWhite, Rgb(140, 60, 220), kWhite},
};

struct PlainLook {
    Vector4 color;
    const char* pattern;
    Vector4 second;
};

// Four skin tones, two of them in socks, then striped and dotted tights.
constexpr PlainLook kFeet[kFootSkins] = {
    {Rgb(241, 194, 160), "", kWhite},
    {Rgb(224, 172, 130), "sock", kWhite},
    {Rgb(198, 134, 94), "sock", Rgb(230, 57, 70)},
    {Rgb(141, 85, 54), "", kWhite},
    {Rgb(250, 250, 250), "bands", Rgb(230, 57, 70)},
    {Rgb(40, 40, 46), "dots", kWhite},
};

constexpr PlainLook kStraps[kLineSkins] = {
    {Rgb(250, 250, 250), "", kWhite},    {Rgb(24, 24, 28), "", kWhite},
    {Rgb(230, 57, 70), "bands", kWhite}, {Rgb(255, 183, 3), "", kWhite},
    {Rgb(58, 134, 255), "dots", kWhite}, {Rgb(255, 105, 180), "bands", Rgb(255, 240, 120)},
};

// The sole sits under the whole shoe; everything above is moved back a little so that the ankle stands over
// the back third, as on a foot, while the shoe stays inside its collider (1.6 x 3.2).
constexpr float kBack = -0.2f;
constexpr float kHeelZ = -1.5f;
constexpr float kToeZ = 1.55f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Half the sole's width at `z`: narrow at the heel, widest at the ball of the foot.
float SoleHalfWidth(float z) {
    const float t = (z - kHeelZ) / (kToeZ - kHeelZ);
    return 0.58f + 0.16f * Smooth(t * 1.6f) - 0.04f * Smooth((t - 0.8f) * 5.0f);
}

// The sole's outline at height y, pulled in by `inset`.
std::vector<Vector3> SoleRing(float y, float inset, int points = 18) {
    std::vector<Vector3> ring;
    const float mid = (kHeelZ + kToeZ) * 0.5f, half = (kToeZ - kHeelZ) * 0.5f - inset;
    for (int i = 0; i < points; ++i) {
        const float a = 2.0f * kPi * float(i) / float(points);
        const float z = mid + half * std::sin(a);
        ring.push_back({(SoleHalfWidth(z) - inset) * std::cos(a), y, z});
    }
    return ring;
}

// A sole of `thickness` with softened edges.
engine::ShapeMesh Sole(float thickness) {
    return mesh::Loft({SoleRing(0.0f, 0.08f), SoleRing(0.06f, 0.0f), SoleRing(thickness - 0.06f, 0.0f),
                       SoleRing(thickness, 0.05f)});
}

// The upper: a loft of rounded sections from the heel to the toe, high around the ankle and sloping down
// over the instep.
struct UpperShape {
    float bottom;
    float HalfWidth(float t) const { return (0.56f + 0.12f * Smooth(t * 1.5f)) * End(t); }
    float Top(float t) const {
        const float collar = 1.62f, toe = bottom + 0.55f;
        const float slope = Smooth((t - 0.56f) / 0.44f);
        return bottom + (collar - bottom + (toe - collar) * slope) * std::pow(End(t), 0.6f);
    }
    float Z(float t) const { return kHeelZ + 0.08f + (kToeZ - kHeelZ - 0.16f) * t + kBack * (1.0f - t); }
    static float End(float t) { return std::pow(std::max(std::sin(kPi * t), 0.0f), 0.3f); }
};

engine::ShapeMesh Upper(const UpperShape& shape) {
    std::vector<std::vector<Vector3>> rings;
    constexpr int kRings = 12, kAround = 14;
    for (int r = 0; r <= kRings; ++r) {
        const float t = 0.01f + 0.98f * float(r) / kRings;
        const float hw = std::max(shape.HalfWidth(t), 0.02f);
        const float top = std::max(shape.Top(t), shape.bottom + 0.02f), z = shape.Z(t);
        std::vector<Vector3> ring;
        for (int i = 0; i < kAround; ++i) {
            // Turning from +x down first, so the faces look out as the rings go toward +z.
            const float b = -2.0f * kPi * float(i) / kAround;
            const float c = std::cos(b), s = std::sin(b);
            // Boxy below, where it meets the sole; round above.
            const float e = s < 0.0f ? 0.35f : 0.8f;
            const float x = hw * std::copysign(std::pow(std::abs(c), e), c);
            const float yy = 0.5f + 0.5f * std::copysign(std::pow(std::abs(s), s < 0.0f ? 0.3f : 1.0f), s);
            ring.push_back({x, shape.bottom + (top - shape.bottom) * yy, z});
        }
        rings.push_back(std::move(ring));
    }
    return mesh::Loft(rings, true);
}

MeshPart Surface(engine::ShapeMesh m, Vector4 color = Vector4(1.0f), bool own = false) {
    return {
        .shape = MeshShape::Surface, .tint = color, .ownColor = own, .surface = mesh::Share(std::move(m))};
}

// An ellipse round the ankle at height y, centred `z` along the shoe.
std::vector<Vector3> Ring(float y, float rx, float rz, float z) {
    std::vector<Vector3> path;
    for (int i = 0; i <= 14; ++i) {
        const float a = 2.0f * kPi * float(i) / 14.0f;
        path.push_back({rx * std::cos(a), y, z + rz * std::sin(a)});
    }
    return path;
}

constexpr float kSole = 0.36f;
constexpr float kThickSole = 0.5f;
float SoleHeight(int skin) {
    // Every third skin stands on a thicker sole.
    return skin % 3 == 2 ? kThickSole : kSole;
}

}  // namespace

// A second colour only with a pattern: alone it would paint stripes.
engine::Material Look(std::string name, Vector4 color, const char* pattern, Vector4 second) {
    engine::Material m{.name = std::move(name), .color = color, .texture = pattern};
    if (!m.texture.empty()) m.secondColor = second;
    return m;
}

engine::Material ShoeMaterial(int skin) {
    const ShoeLook& look = kShoes[skin];
    return Look("Shoe" + std::to_string(skin), look.upper, look.pattern, look.second);
}

engine::Material FootMaterial(int skin) {
    const PlainLook& look = kFeet[skin];
    return Look("Foot" + std::to_string(skin), look.color, look.pattern, look.second);
}

engine::Material StrapMaterial(int skin) {
    const PlainLook& look = kStraps[skin];
    return Look("Line" + std::to_string(skin), look.color, look.pattern, look.second);
}

engine::Material Shorts() {
    return {.name = "Shorts", .color = Rgb(64, 104, 176)};
}

engine::Mesh Shoe(const std::string& name, int skin, float outside) {
    const ShoeLook& look = kShoes[skin];
    const float soleHeight = SoleHeight(skin);
    engine::Mesh m{.name = name};
    m.parts.push_back(Surface(Sole(soleHeight), look.sole, true));
    // A thin line round the sole's side.
    m.parts.push_back(Surface(
        mesh::Loft({SoleRing(soleHeight * 0.45f, -0.015f), SoleRing(soleHeight * 0.6f, -0.015f)}, false),
        look.accent, true));
    const UpperShape upper{.bottom = soleHeight - 0.04f};
    m.parts.push_back(Surface(Upper(upper)));
    // Toe cap: a rubber dome over the front of the upper.
    const float toeT = 0.9f;
    m.parts.push_back({.shape = MeshShape::Sphere,
                       .size = {upper.HalfWidth(toeT) * 2.0f + 0.08f, 0.62f, 0.85f},
                       .offset = {0.0f, soleHeight + 0.12f, upper.Z(toeT) + 0.02f},
                       .tint = look.sole,
                       .ownColor = true});
    // Laces across the instep, lying on its slope.
    for (int i = 0; i < 4; ++i) {
        const float t = 0.64f + 0.065f * float(i);
        const float dt = 0.02f;
        const float slope =
            std::atan2(upper.Top(t + dt) - upper.Top(t - dt), upper.Z(t + dt) - upper.Z(t - dt));
        m.parts.push_back({.shape = MeshShape::Capsule,
                           .size = {0.13f, upper.HalfWidth(t) * 1.35f, 0.13f},
                           .offset = {0.0f, upper.Top(t) + 0.02f, upper.Z(t)},
                           .rotation = {-slope * 57.2958f, 0.0f, 90.0f},
                           .tint = look.laces,
                           .ownColor = true});
    }
    // The padded collar round the ankle opening, and the tongue in front of it.
    m.parts.push_back(
        Surface(mesh::Sweep(mesh::Circle(0.11f, 6), Ring(1.62f, 0.56f, 0.66f, -0.15f)), look.accent, true));
    m.parts.push_back({.shape = MeshShape::Surface,
                       .offset = {0.0f, 1.52f, 0.5f},
                       .rotation = {-35.0f, 0.0f, 0.0f},
                       .surface = mesh::Share(mesh::RoundedBox({0.72f, 0.16f, 0.8f}, 0.07f, 1))});
    // Heel tab.
    m.parts.push_back({.shape = MeshShape::Surface,
                       .offset = {0.0f, 1.45f, kHeelZ + kBack + 0.42f},
                       .rotation = {-12.0f, 0.0f, 0.0f},
                       .tint = look.accent,
                       .ownColor = true,
                       .surface = mesh::Share(mesh::RoundedBox({0.42f, 0.55f, 0.16f}, 0.07f, 1))});
    // A badge on the outer side.
    const float sideT = 0.45f;
    m.parts.push_back(
        {.shape = MeshShape::Sphere,
         .size = {0.06f, 0.3f, 0.85f},
         .offset = {outside * (upper.HalfWidth(sideT) - 0.01f), soleHeight + 0.45f, upper.Z(sideT)},
         .rotation = {-18.0f, 0.0f, 0.0f},
         .tint = look.accent,
         .ownColor = true});
    return m;
}

engine::Mesh Strap(const std::string& name, int skin) {
    engine::Mesh m{.name = name};
    const auto band = mesh::RoundedRect(0.07f, 0.12f, 0.05f, 1);
    m.parts.push_back(Surface(mesh::Sweep(band, Ring(1.9f, 0.47f, 0.5f, -0.02f))));
    if (skin % 2 == 1) m.parts.push_back(Surface(mesh::Sweep(band, Ring(2.25f, 0.45f, 0.47f, -0.02f))));
    if (skin >= 2) {
        // A strap over the instep, from sole to sole.
        const UpperShape upper{.bottom = kSole - 0.04f};
        const float t = 0.72f, top = upper.Top(t) + 0.08f, hw = upper.HalfWidth(t) + 0.08f;
        std::vector<Vector3> path;
        for (int i = 0; i <= 8; ++i) {
            const float a = kPi * float(i) / 8.0f;
            path.push_back({-hw * std::cos(a), 0.3f + (top - 0.3f) * std::sin(a), upper.Z(t)});
        }
        m.parts.push_back(Surface(mesh::Sweep(mesh::RoundedRect(0.18f, 0.06f, 0.05f, 1), path)));
    }
    return m;
}

engine::Mesh Thigh(float length) {
    engine::Mesh m{.name = "Thigh"};
    // The shorts' leg: a little flared, down to a hem a third of the way to the knee; the skin below is
    // ThighSkin, in the foot skin's material.
    const float hem = -length * 0.42f;
    const std::vector<Vector2> leg = {{0.93f, 0.6f}, {0.95f, 0.0f}, {0.99f, hem * 0.5f}, {1.04f, hem}};
    m.parts.push_back({.shape = MeshShape::Surface, .surface = mesh::Share(mesh::Lathe(leg, 16))});
    m.parts.push_back({.shape = MeshShape::Torus,
                       .size = {2.16f, 0.26f, 2.16f},
                       .offset = {0.0f, hem + 0.08f, 0.0f},
                       .tint = {0.86f, 0.86f, 0.92f, 1.0f}});
    return m;
}

engine::Mesh ThighSkin(float length) {
    // From the knee up into the shorts' hem, widening from the knee. Built from the knee and moved down to
    // it, so that a pattern of the shin's own space (a sock's top) never reaches the thigh.
    const float L = length;
    const std::vector<Vector2> profile = {{0.0f, -0.45f},    {0.6f, 0.0f},       {0.64f, 0.3f},
                                          {0.76f, L * 0.3f}, {0.82f, L * 0.55f}, {0.8f, L * 0.7f}};
    engine::Mesh m{.name = "ThighSkin"};
    m.parts.push_back({.shape = MeshShape::Surface,
                       .offset = {0.0f, -L, 0.0f},
                       .surface = mesh::Share(mesh::Lathe(profile, 14))});
    return m;
}

engine::Mesh Shin(float length) {
    // The calf swells below the knee and narrows to the ankle.
    const float L = length;
    std::vector<Vector2> profile = {{0.0f, -L - 0.35f}, {0.28f, -L - 0.28f}, {0.38f, -L - 0.05f},
                                    {0.4f, -L + 0.6f},  {0.5f, -L + 2.2f},   {0.6f, -L + 3.8f},
                                    {0.6f, -L + 4.9f},  {0.58f, -0.6f},      {0.62f, -0.1f},
                                    {0.5f, 0.35f},      {0.0f, 0.55f}};
    engine::Mesh m{.name = "Shin"};
    m.parts.push_back({.shape = MeshShape::Surface, .surface = mesh::Share(mesh::Lathe(profile, 14))});
    // Knee cap and the bones of the ankle.
    m.parts.push_back(
        {.shape = MeshShape::Sphere, .size = {0.7f, 0.75f, 0.5f}, .offset = {0.0f, -0.05f, 0.4f}});
    for (float side : {-1.0f, 1.0f})
        m.parts.push_back({.shape = MeshShape::Sphere,
                           .size = {0.3f, 0.3f, 0.3f},
                           .offset = {side * 0.33f, -L + 0.15f, 0.0f}});
    return m;
}

namespace {

// A ring round the hips at height y: a rounded rectangle (a superellipse) `hx` across and `hz` deep,
// turning from +x toward +z.
std::vector<Vector3> HipRing(float y, float hx, float hz, int points = 20) {
    std::vector<Vector3> ring;
    for (int i = 0; i < points; ++i) {
        const float a = -2.0f * kPi * float(i) / float(points);
        const float c = std::cos(a), s = std::sin(a);
        ring.push_back({hx * std::copysign(std::pow(std::abs(c), 0.6f), c), y,
                        hz * std::copysign(std::pow(std::abs(s), 0.6f), s)});
    }
    return ring;
}

}  // namespace

engine::Mesh Hips() {
    engine::Mesh m{.name = "Hips"};
    // Rounded shorts: wide at the seat, narrower at the waist, closed underneath between the legs.
    struct Row {
        float y, hx, hz;
    };
    const Row rows[] = {{-0.75f, 1.55f, 0.8f},
                        {-0.35f, 1.95f, 1.02f},
                        {0.25f, 2.08f, 1.1f},
                        {0.85f, 2.0f, 1.05f},
                        {1.25f, 1.9f, 0.98f}};
    std::vector<std::vector<Vector3>> rings;
    for (const Row& r : rows)
        rings.push_back(HipRing(r.y, r.hx, r.hz));
    m.parts.push_back({.shape = MeshShape::Surface, .surface = mesh::Share(mesh::Loft(rings, true))});
    // The waistband, a soft roll round the top, and its drawstring hanging in front.
    std::vector<Vector3> band = HipRing(1.3f, 1.93f, 1.01f, 24);
    band.push_back(band.front());
    m.parts.push_back({.shape = MeshShape::Surface,
                       .tint = {0.86f, 0.86f, 0.92f, 1.0f},
                       .surface = mesh::Share(mesh::Sweep(mesh::RoundedRect(0.09f, 0.2f, 0.08f, 2), band))});
    for (float side : {-1.0f, 1.0f})
        m.parts.push_back({.shape = MeshShape::Capsule,
                           .size = {0.1f, 0.55f, 0.1f},
                           .offset = {side * 0.14f, 1.02f, 1.05f},
                           .rotation = {0.0f, 0.0f, side * 8.0f},
                           .tint = {0.98f, 0.98f, 0.98f, 1.0f},
                           .ownColor = true});
    return m;
}

}  // namespace stompwalk::walker_models
