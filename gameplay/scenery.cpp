#include "gameplay/scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_mesh.h"
#include "gameplay/build_helpers.h"

namespace stompwalk {

using engine::GameObject;
using engine::Matrix4;
using engine::MeshShape;
using engine::Vector3;
using engine::Vector4;

namespace {

// The track's half width; nothing stands nearer its centre line than this and a little more.
constexpr float kTrackHalf = 5.0f;
// The world reaches this far behind the start and past the end of what it dresses.
constexpr float kBefore = 30.0f;
constexpr float kAfter = 130.0f;
// The ground's height: the track's slabs stand on it (level scenes give the same in their look).
constexpr float kGroundY = -1.0f;

// A theme's seed, the same in every build.
std::uint32_t SeedOf(const std::string& name) {
    return engine::StableHash(name) & 0xffffffu;
}

// Numbers of their own, from the theme and the place, so that the world never moves the game's random
// numbers and is the same in every run.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
    float Unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ & 0xffffff) / float(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[std::min(v.size() - 1, std::size_t(Unit() * float(v.size())))];
    }

  private:
    std::uint32_t state_;
};

// Every part of one colour in one stretch of the track is one surface: a draw call per colour and
// stretch, and the renderer leaves out the stretches out of sight.
class Batch {
  public:
    void Add(MeshShape shape, Vector3 size, const Matrix4& at, Vector3 offset, Vector4 color,
             Vector3 rotation = Vector3(0.0f)) {
        const float ratio = engine::ShapeRatio(shape, size);
        const auto key = std::make_pair(int(shape), int(std::lround(ratio * engine::kShapeRatioSteps)));
        auto unit = units_.find(key);
        if (unit == units_.end())
            unit = units_.emplace(key, engine::BuildLowPolyShapeMesh(shape, ratio)).first;
        engine::ShapeMesh m = unit->second;
        engine::mesh::Transform(m, at * glm::translate(Matrix4(1.0f), offset) *
                                       glm::mat4_cast(engine::Euler(rotation)) *
                                       glm::scale(Matrix4(1.0f), size));
        // A prop's stretch is where it stands.
        const int stretch = int(std::floor(at[3].z / kStretch));
        auto& entry = parts_[{stretch, Key(color)}];
        entry.first = color;
        engine::mesh::Append(entry.second, m);
    }

    engine::Mesh Build(std::string name) const {
        engine::Mesh mesh{.name = std::move(name)};
        for (const auto& [key, entry] : parts_)
            mesh.parts.push_back({.shape = MeshShape::Surface,
                                  .tint = entry.first,
                                  .surface = engine::mesh::Share(entry.second)});
        return mesh;
    }

    static constexpr float kStretch = 96.0f;

  private:
    static std::uint32_t Key(Vector4 c) {
        auto b = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
    }
    std::map<std::pair<int, int>, engine::ShapeMesh> units_;
    std::map<std::pair<int, std::uint32_t>, std::pair<Vector4, engine::ShapeMesh>> parts_;
};

Matrix4 Place(float x, float y, float z, float yaw = 0.0f, float scale = 1.0f) {
    return glm::translate(Matrix4(1.0f), Vector3(x, y, z)) *
           glm::rotate(Matrix4(1.0f), yaw, Vector3(0.0f, 1.0f, 0.0f)) *
           glm::scale(Matrix4(1.0f), Vector3(scale));
}

// A theme: what stands in its rows, on the level's ground (the scene's look draws it, at kGroundY).
struct Theme {
    std::string name;
    // Each prop drawn at a placement; near ones stand just off the track, far ones beyond, the backdrop
    // far off to the sides.
    void (*nearProp)(Batch&, const Matrix4&, Dice&);
    void (*farProp)(Batch&, const Matrix4&, Dice&);
    void (*backdrop)(Batch&, const Matrix4&, Dice&);
    // Along both edges of the track, the whole length (a fence, a pier's posts), or none.
    void (*edge)(Batch&, float z0, float z1, float groundY);
};

// --- meadow ---

void Tree(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 leaf = d.Pick<Vector4>({Rgb(88, 170, 72), Rgb(110, 186, 80), Rgb(70, 150, 80)});
    b.Add(MeshShape::Cylinder, {0.6f, 2.6f, 0.6f}, at, {0, 1.3f, 0}, Rgb(120, 80, 50));
    b.Add(MeshShape::Sphere, {3.6f, 3.2f, 3.6f}, at, {0, 3.8f, 0}, leaf);
    b.Add(MeshShape::Sphere, {2.4f, 2.2f, 2.4f}, at, {0.6f, 5.2f, 0.3f}, leaf);
}

void Pine(Batch& b, const Matrix4& at, Dice&) {
    b.Add(MeshShape::Cylinder, {0.5f, 1.6f, 0.5f}, at, {0, 0.8f, 0}, Rgb(110, 74, 48));
    b.Add(MeshShape::Cone, {3.4f, 3.4f, 3.4f}, at, {0, 2.9f, 0}, Rgb(46, 120, 76));
    b.Add(MeshShape::Cone, {2.5f, 2.8f, 2.5f}, at, {0, 4.8f, 0}, Rgb(56, 136, 84));
}

void Bush(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 leaf = Rgb(96, 176, 76);
    b.Add(MeshShape::Sphere, {2.0f, 1.4f, 2.0f}, at, {0, 0.5f, 0}, leaf);
    b.Add(MeshShape::Sphere, {1.4f, 1.1f, 1.4f}, at, {0.9f, 0.4f, 0.4f}, leaf);
    if (d.Unit() < 0.5f)
        for (int i = 0; i < 3; ++i)
            b.Add(MeshShape::Sphere, Vector3(0.32f), at, {-0.5f + 0.5f * float(i), 1.15f, -0.7f},
                  d.Pick<Vector4>({Rgb(255, 90, 110), Rgb(255, 220, 60), Rgb(250, 250, 250)}));
}

void House(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 wall = d.Pick<Vector4>({Rgb(250, 236, 210), Rgb(214, 232, 250), Rgb(250, 214, 220)});
    const Vector4 roof = d.Pick<Vector4>({Rgb(210, 80, 70), Rgb(90, 110, 170), Rgb(150, 96, 70)});
    b.Add(MeshShape::Box, {4.4f, 3.2f, 4.0f}, at, {0, 1.6f, 0}, wall);
    // A square prism turned on its edge: a gable roof over the walls.
    b.Add(MeshShape::Box, {3.3f, 3.3f, 4.5f}, at, {0, 3.2f, 0}, roof, {0, 0, 45});
    b.Add(MeshShape::Box, {0.9f, 1.5f, 0.1f}, at, {0, 0.75f, -2.02f}, Rgb(120, 80, 50));
    b.Add(MeshShape::Box, {0.8f, 0.8f, 0.1f}, at, {1.3f, 2.0f, -2.02f}, Rgb(130, 190, 240));
}

void Meadow(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.55f ? Tree(b, at, d) : Pine(b, at, d);
}

void MeadowNear(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.7f ? Bush(b, at, d) : Tree(b, at, d);
}

void MeadowFar(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.35f ? House(b, at, d) : Meadow(b, at, d);
}

void Hill(Batch& b, const Matrix4& at, Dice& d) {
    b.Add(MeshShape::Sphere, {d.Range(40, 60), d.Range(14, 22), d.Range(30, 44)}, at, {0, 0, 0},
          Rgb(120, 180, 96));
}

void Fence(Batch& b, float z0, float z1, float y) {
    const Vector4 white = Rgb(246, 242, 232);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (kTrackHalf + 1.2f);
        for (float z = z0; z < z1; z += 4.0f)
            b.Add(MeshShape::Box, {0.3f, 1.7f, 0.3f}, Place(x, y, z), {0, 0.85f, 0}, white);
        // Rails a stretch long, so that each lies in one.
        for (float z = z0; z < z1; z += Batch::kStretch) {
            const float end = std::min(z1, z + Batch::kStretch);
            for (float h : {0.8f, 1.4f})
                b.Add(MeshShape::Box, {0.14f, 0.22f, end - z}, Place(x, y, (z + end) * 0.5f), {0, h, 0},
                      white);
        }
    }
}

// --- desert at sunset ---

void Cactus(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 green = Rgb(80, 150, 90);
    b.Add(MeshShape::Capsule, {1.0f, 4.6f, 1.0f}, at, {0, 2.3f, 0}, green);
    const float arm = d.Range(1.8f, 2.8f);
    b.Add(MeshShape::Capsule, {0.7f, 2.0f, 0.7f}, at, {1.1f, arm + 0.8f, 0}, green);
    b.Add(MeshShape::Capsule, {0.6f, 1.3f, 0.6f}, at, {0.6f, arm, 0}, green, {0, 0, 90});
    b.Add(MeshShape::Capsule, {0.7f, 1.6f, 0.7f}, at, {-1.0f, arm + 1.4f, 0}, green);
    b.Add(MeshShape::Capsule, {0.6f, 1.2f, 0.6f}, at, {-0.55f, arm + 0.8f, 0}, green, {0, 0, 90});
}

void Rock(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 stone = d.Pick<Vector4>({Rgb(196, 130, 96), Rgb(170, 110, 86), Rgb(214, 160, 110)});
    const Vector3 size{d.Range(1.8f, 3.0f), d.Range(1.0f, 1.8f), d.Range(1.6f, 2.6f)};
    b.Add(MeshShape::Sphere, size, at, {0, 0.3f, 0}, stone, {0, d.Range(0, 90), 0});
    b.Add(MeshShape::Sphere, {1.2f, 0.9f, 1.1f}, at, {1.2f, 0.2f, 0.6f}, stone);
}

void Palm(Batch& b, const Matrix4& at, Dice&) {
    b.Add(MeshShape::Capsule, {0.5f, 6.0f, 0.5f}, at, {0.3f, 3.0f, 0}, Rgb(150, 110, 70), {0, 0, -6});
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 72.0f;
        b.Add(MeshShape::Sphere, {3.2f, 0.3f, 0.9f},
              at * glm::rotate(Matrix4(1.0f), a * kPi / 180.0f, Vector3(0, 1, 0)), {1.5f, 5.9f, 0},
              Rgb(70, 150, 80), {0, 0, -18});
    }
}

void DesertNear(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.5f ? Rock(b, at, d) : Cactus(b, at, d);
}

void DesertFar(Batch& b, const Matrix4& at, Dice& d) {
    const float r = d.Unit();
    r < 0.4f   ? Cactus(b, at, d)
    : r < 0.7f ? Palm(b, at, d)
               : Rock(b, at * glm::scale(Matrix4(1.0f), Vector3(2.0f)), d);
}

void Mesa(Batch& b, const Matrix4& at, Dice& d) {
    const float w = d.Range(16, 26), h = d.Range(8, 14);
    b.Add(MeshShape::Cylinder, {w, h, w * 0.7f}, at, {0, h * 0.5f, 0}, Rgb(200, 110, 80));
    b.Add(MeshShape::Cylinder, {w * 1.04f, 1.2f, w * 0.73f}, at, {0, h * 0.62f, 0}, Rgb(226, 140, 96));
}

// --- candy land ---

void Lollipop(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 candy =
        d.Pick<Vector4>({Rgb(255, 90, 150), Rgb(120, 200, 255), Rgb(255, 200, 60), Rgb(170, 110, 240)});
    b.Add(MeshShape::Cylinder, {0.3f, 4.0f, 0.3f}, at, {0, 2.0f, 0}, Rgb(250, 250, 250));
    b.Add(MeshShape::Cylinder, {2.8f, 0.5f, 2.8f}, at, {0, 4.8f, 0}, candy, {90, 0, 0});
    b.Add(MeshShape::Torus, {2.0f, 0.4f, 2.0f}, at, {0, 4.8f, -0.2f}, Rgb(255, 245, 250), {90, 0, 0});
}

void Gumdrop(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 candy =
        d.Pick<Vector4>({Rgb(255, 110, 120), Rgb(120, 220, 140), Rgb(255, 210, 80), Rgb(150, 140, 255)});
    b.Add(MeshShape::Sphere, {2.2f, 2.2f, 2.2f}, at, {0, 0.2f, 0}, candy);
}

void Cupcake(Batch& b, const Matrix4& at, Dice& d) {
    b.Add(MeshShape::Cylinder, {2.2f, 1.6f, 2.2f}, at, {0, 0.8f, 0}, Rgb(250, 200, 120));
    b.Add(MeshShape::Sphere, {2.6f, 1.9f, 2.6f}, at, {0, 1.9f, 0},
          d.Pick<Vector4>({Rgb(255, 170, 200), Rgb(250, 250, 245), Rgb(150, 100, 70)}));
    b.Add(MeshShape::Sphere, Vector3(0.6f), at, {0, 2.9f, 0}, Rgb(220, 30, 60));
}

void CandyCane(Batch& b, const Matrix4& at, Dice&) {
    for (int i = 0; i < 6; ++i)
        b.Add(MeshShape::Cylinder, {0.6f, 0.8f, 0.6f}, at, {0, 0.4f + 0.8f * float(i), 0},
              i % 2 ? Rgb(250, 250, 250) : Rgb(230, 40, 60));
    b.Add(MeshShape::Torus, {1.6f, 0.6f, 1.6f}, at, {0.8f, 4.8f, 0}, Rgb(230, 40, 60), {90, 0, 0});
}

void CandyNear(Batch& b, const Matrix4& at, Dice& d) {
    const float r = d.Unit();
    r < 0.45f ? Gumdrop(b, at, d) : r < 0.75f ? Cupcake(b, at, d) : CandyCane(b, at, d);
}

void CandyFar(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.6f ? Lollipop(b, at, d) : CandyCane(b, at * glm::scale(Matrix4(1.0f), Vector3(1.6f)), d);
}

void CandyHill(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 cream = d.Pick<Vector4>({Rgb(250, 200, 230), Rgb(220, 200, 250), Rgb(255, 230, 200)});
    b.Add(MeshShape::Sphere, {d.Range(30, 46), d.Range(14, 24), d.Range(26, 36)}, at, {0, 0, 0}, cream);
    b.Add(MeshShape::Sphere, Vector3(5.0f), at, {0, d.Range(7, 10), 0}, Rgb(230, 40, 80));
}

// --- the sea at night ---

void Buoy(Batch& b, const Matrix4& at, Dice& d) {
    const Vector4 paint = d.Unit() < 0.5f ? Rgb(230, 60, 50) : Rgb(250, 200, 40);
    b.Add(MeshShape::Cylinder, {1.0f, 1.4f, 1.0f}, at, {0, 0.3f, 0}, paint);
    b.Add(MeshShape::Cone, {0.9f, 1.0f, 0.9f}, at, {0, 1.5f, 0}, Rgb(245, 245, 245));
    b.Add(MeshShape::Sphere, Vector3(0.35f), at, {0, 2.15f, 0}, Rgb(255, 240, 150));
}

void Iceberg(Batch& b, const Matrix4& at, Dice& d) {
    const float s = d.Range(0.8f, 1.4f);
    b.Add(MeshShape::Cone, {5.0f * s, 5.5f * s, 4.2f * s}, at, {0, 2.2f * s, 0}, Rgb(230, 244, 255),
          {0, d.Range(0, 60), 0});
    b.Add(MeshShape::Cone, {3.2f * s, 3.6f * s, 3.0f * s}, at, {2.0f * s, 1.4f * s, 1.0f * s},
          Rgb(200, 226, 250));
}

void Boat(Batch& b, const Matrix4& at, Dice& d) {
    b.Add(MeshShape::Box, {1.8f, 0.9f, 4.2f}, at, {0, 0.2f, 0},
          d.Unit() < 0.5f ? Rgb(240, 240, 235) : Rgb(200, 80, 60));
    b.Add(MeshShape::Cylinder, {0.16f, 4.0f, 0.16f}, at, {0, 2.4f, 0}, Rgb(150, 110, 70));
    b.Add(MeshShape::Cone, {0.2f, 3.2f, 2.6f}, at, {0, 2.6f, 0.6f}, Rgb(250, 250, 250));
}

void Lighthouse(Batch& b, const Matrix4& at, Dice& d) {
    b.Add(MeshShape::Sphere, {d.Range(14, 20), 5.0f, d.Range(12, 16)}, at, {0, 0, 0}, Rgb(90, 100, 110));
    for (int i = 0; i < 4; ++i)
        b.Add(MeshShape::Cylinder, {2.4f - 0.2f * float(i), 2.0f, 2.4f - 0.2f * float(i)}, at,
              {0, 3.0f + 2.0f * float(i), 0}, i % 2 ? Rgb(230, 50, 50) : Rgb(250, 250, 250));
    b.Add(MeshShape::Sphere, Vector3(1.8f), at, {0, 11.0f, 0}, Rgb(255, 236, 140));
}

void SeaNear(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.75f ? Buoy(b, at, d) : Boat(b, at, d);
}

void SeaFar(Batch& b, const Matrix4& at, Dice& d) {
    d.Unit() < 0.6f ? Iceberg(b, at, d) : Boat(b, at * glm::scale(Matrix4(1.0f), Vector3(1.5f)), d);
}

// A pier: posts under both edges of the track, down into the water.
void Pier(Batch& b, float z0, float z1, float y) {
    for (float side : {-1.0f, 1.0f})
        for (float z = z0; z < z1; z += 6.0f)
            b.Add(MeshShape::Cylinder, {0.7f, 1.4f, 0.7f}, Place(side * (kTrackHalf + 0.45f), y, z),
                  {0, 0.7f, 0}, Rgb(120, 86, 60));
}

const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = {
        {"meadow", MeadowNear, MeadowFar, Hill, Fence},
        {"desert", DesertNear, DesertFar, Mesa, nullptr},
        {"candy", CandyNear, CandyFar, CandyHill, nullptr},
        {"sea", SeaNear, SeaFar, Lighthouse, Pier},
    };
    return themes;
}

// Balloons in bunches along the near rows, and flags on poles: the bonus levels dress up.
void Balloons(Batch& b, const Matrix4& at, Dice& d) {
    for (int i = 0; i < 3; ++i) {
        const Vector3 top{-0.7f + 0.7f * float(i), d.Range(5.5f, 7.0f), d.Range(-0.3f, 0.3f)};
        b.Add(MeshShape::Cylinder, {0.06f, top.y - 1.0f, 0.06f}, at, {top.x * 0.3f, (top.y - 1.0f) * 0.5f, 0},
              Rgb(240, 240, 240));
        b.Add(MeshShape::Sphere, {1.3f, 1.6f, 1.3f}, at, top,
              d.Pick<Vector4>({Rgb(255, 200, 40), Rgb(240, 60, 80), Rgb(70, 150, 255), Rgb(250, 250, 250)}));
    }
}

// The platform past the gate: a round dais a little below the track's top, its rim in gold, with flags.
void FinishPlatform(Batch& b, float z, float y) {
    constexpr float kRadius = 15.0f;
    const Vector3 centre{0.0f, 0.0f, z + kRadius - 4.0f};
    b.Add(MeshShape::Cylinder, {2 * kRadius, 1.6f, 2 * kRadius}, Place(centre.x, -0.82f, centre.z), {0, 0, 0},
          Rgb(250, 246, 236));
    b.Add(MeshShape::Cylinder, {2 * kRadius + 2.0f, 1.0f, 2 * kRadius + 2.0f},
          Place(centre.x, -1.3f, centre.z), {0, 0, 0}, Rgb(255, 196, 40));
    b.Add(MeshShape::Cylinder, {2 * kRadius + 5.0f, 0.6f, 2 * kRadius + 5.0f},
          Place(centre.x, std::max(y, -1.9f) - 0.2f, centre.z), {0, 0, 0}, Rgb(240, 120, 140));
    const Vector4 flags[] = {Rgb(240, 60, 80), Rgb(255, 200, 40), Rgb(70, 150, 255), Rgb(110, 200, 110)};
    // Poles round the rim, clear of the track.
    for (int i = 0; i < 12; ++i) {
        const float a = kPi * (-5.0f / 6.0f + float(i) * 5.0f / 33.0f);
        const float x = std::sin(a) * (kRadius - 0.8f);
        if (std::abs(x) < kTrackHalf + 1.0f) continue;
        const Matrix4 at = Place(centre.x + x, 0.0f, centre.z + std::cos(a) * (kRadius - 0.8f));
        b.Add(MeshShape::Cylinder, {0.2f, 6.0f, 0.2f}, at, {0, 3.0f, 0}, Rgb(250, 250, 250));
        b.Add(MeshShape::Box, {0.1f, 1.2f, 1.8f}, at, {0, 5.3f, 0.9f}, flags[i % 4]);
    }
}

const Theme& ThemeNamed(const std::string& name) {
    for (const Theme& t : Themes())
        if (t.name == name) return t;
    engine::Log::Warning("scenery: no theme \"" + name + "\"; drawing \"" + Themes().front().name + "\"");
    return Themes().front();
}

engine::Mesh BuildWorld(const Theme& t, float length, float finish, bool festive, std::string name) {
    Batch b;
    const float z0 = -kBefore, z1 = length + kAfter;
    Dice dice(SeedOf(t.name) + (festive ? 7u : 0u));
    for (float side : {-1.0f, 1.0f}) {
        // A near row just off the track, a far row beyond it, and the backdrop far off.
        for (float z = z0 + dice.Range(0, 6); z < z1; z += dice.Range(11.0f, 16.0f)) {
            const float x = side * dice.Range(kTrackHalf + 3.0f, kTrackHalf + 6.5f);
            t.nearProp(b, Place(x, kGroundY, z, dice.Range(0, 2 * kPi)), dice);
        }
        for (float z = z0 + dice.Range(0, 10); z < z1; z += dice.Range(14.0f, 22.0f)) {
            const float x = side * dice.Range(kTrackHalf + 10.0f, kTrackHalf + 24.0f);
            // One draw a statement: a call's arguments are worked out in an order each compiler picks.
            const float turn = dice.Range(0, 2 * kPi);
            t.farProp(b, Place(x, kGroundY, z, turn, dice.Range(1.0f, 1.5f)), dice);
        }
        for (float z = z0 + dice.Range(0, 30); z < z1; z += dice.Range(36.0f, 54.0f)) {
            const float x = side * dice.Range(55.0f, 85.0f);
            t.backdrop(b, Place(x, kGroundY, z, dice.Range(0, 2 * kPi)), dice);
        }
        if (festive)
            for (float z = z0 + 20.0f; z < z1; z += 22.0f)
                Balloons(b, Place(side * (kTrackHalf + 2.2f), kGroundY, z), dice);
    }
    // Up to the platform, which has its own rim.
    if (t.edge) t.edge(b, z0 + kBefore * 0.5f, std::min(length, finish - 4.5f), kGroundY);
    FinishPlatform(b, finish, kGroundY);
    return b.Build(std::move(name));
}

}  // namespace

const std::vector<std::string>& SceneryThemes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Theme& t : Themes())
            v.push_back(t.name);
        return v;
    }();
    return names;
}

std::unique_ptr<GameObject> BuildScenery(const nlohmann::json& fields) {
    const std::string themeName = fields.contains("theme") && fields["theme"].is_string()
                                      ? fields["theme"].get<std::string>()
                                      : "meadow";
    const Theme& theme = ThemeNamed(themeName);
    const float length = std::clamp(Field(fields, "length", 300.0f), 0.0f, 5000.0f);
    const float finish = std::clamp(Field(fields, "finish", length), 0.0f, length);
    const bool festive =
        fields.contains("festive") && fields["festive"].is_boolean() && fields["festive"].get<bool>();

    // Levels of one theme and length share one world: a level played again builds nothing anew.
    char key[96];
    std::snprintf(key, sizeof key, "Scenery/%s/%s/%.0f/%.0f", theme.name.c_str(),
                  festive ? "festive" : "plain", length, finish);
    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    if (!assets.HasMesh(key)) assets.Add(BuildWorld(theme, length, finish, festive, key));
    // White, so that each part is its tint; no shadow reaches that far off the track.
    if (!assets.HasMaterial("Scenery"))
        assets.Add(engine::Material{.name = "Scenery", .texture = "unshadowed"});

    auto obj = GameObject::Create("Scenery");
    GameObject* world = obj->CreateChild("World");
    // Its shadows would fall far from the track, where nobody looks; the sun's map stays the track's.
    world->AddComponent<engine::MeshRenderer>(assets.GetMesh(key), assets.GetMaterial("Scenery"))
        ->castShadows = false;
    return obj;
}

}  // namespace stompwalk
