#include "engine/render/shape_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Segments round and rings up a round shape; a coarse one has half of each.
struct Detail {
    int segments = 24;
    int rings = 12;
};

void AddQuad(ShapeMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vector3 p : {a, b, c, d})
        m.vertices.push_back({p, n});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

void AddTriangle(ShapeMesh& m, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vector3 p : {a, b, c})
        m.vertices.push_back({p, n});
    for (std::uint32_t i : {0u, 1u, 2u})
        m.indices.push_back(base + i);
}

// A grid of (rows + 1) x (columns + 1) vertices from `at(u, v)`, u and v in 0..1, wrapped into triangles.
template <class Fn>
void AddGrid(ShapeMesh& m, int rows, int columns, Fn&& at) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            m.vertices.push_back(at(float(c) / columns, float(r) / rows));
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const std::uint32_t i = base + std::uint32_t(r) * stride + std::uint32_t(c);
            for (std::uint32_t k : {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1})
                m.indices.push_back(k);
        }
}

// A flat disc of radius 0.5 at height y facing up or down.
void AddDisc(ShapeMesh& m, float y, bool up, int kSegments) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const Vector3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.vertices.push_back({{0.0f, y, 0.0f}, n});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * kPi * float(s) / kSegments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    for (int s = 0; s < kSegments; ++s) {
        const std::uint32_t a = centre + 1 + std::uint32_t(s), b = a + 1;
        const std::uint32_t tri[3] = {centre, up ? b : a, up ? a : b};
        m.indices.insert(m.indices.end(), tri, tri + 3);
    }
}

ShapeMesh Box() {
    ShapeMesh m;
    const float h = 0.5f;
    AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

ShapeMesh Wedge() {
    ShapeMesh m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    // The slope climbs from +z (height 0) up to -z (full height).
    AddQuad(m, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h}, glm::normalize(Vector3(0, 1, 1)));
    AddTriangle(m, {h, -h, -h}, {h, h, -h}, {h, -h, h});
    AddTriangle(m, {-h, -h, h}, {-h, h, -h}, {-h, -h, -h});
    return m;
}

ShapeMesh Sphere(Detail d) {
    ShapeMesh m;
    const int kRings = d.rings, kSegments = d.segments;
    AddGrid(m, kRings, kSegments, [](float u, float v) {
        const float theta = v * kPi, phi = u * 2.0f * kPi;
        const Vector3 n(std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi));
        return ShapeVertex{n * 0.5f, n};
    });
    return m;
}

// Height 1, diameter `ratio` scaled to 1 across: each cap is `ratio` / 2 high so that it is round once the
// part's size stretches x and z by its diameter and y by its height.
ShapeMesh Capsule(float ratio, Detail d) {
    ShapeMesh m;
    const int kRings = d.rings, kSegments = d.segments;
    const float cap = 0.5f * std::clamp(ratio, 0.01f, 1.0f);
    const int half = kRings / 2;
    AddGrid(m, kRings + 1, kSegments, [&](float u, float v) {
        // Rows 0..half are the lower cap, half+1..kRings+1 the upper one; the seam between is the straight
        // side.
        const int row = int(std::lround(v * float(kRings + 1)));
        const bool upper = row > half;
        const int capRow = upper ? row - 1 : row;
        const float theta = float(capRow) / float(kRings) * kPi;
        const float phi = u * 2.0f * kPi;
        const Vector3 n(std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi));
        const float centreY = upper ? 0.5f - cap : -0.5f + cap;
        // Scaling by (d, h, d) turns (n.x, n.y * cap * 2 / ratio...) back into a round cap; the normal is the
        // unit sphere's, squeezed the other way by the renderer's normal matrix.
        const float ny = cap > 0.0f ? n.y / (2.0f * cap) : 0.0f;
        return ShapeVertex{{n.x * 0.5f, centreY + n.y * cap, n.z * 0.5f},
                           glm::normalize(Vector3(n.x, ny, n.z))};
    });
    return m;
}

ShapeMesh Cylinder(Detail d) {
    ShapeMesh m;
    const int kSegments = d.segments;
    AddGrid(m, 1, kSegments, [](float u, float v) {
        const float a = u * 2.0f * kPi;
        const Vector3 n(std::cos(a), 0.0f, std::sin(a));
        return ShapeVertex{{n.x * 0.5f, v - 0.5f, n.z * 0.5f}, n};
    });
    AddDisc(m, 0.5f, true, kSegments);
    AddDisc(m, -0.5f, false, kSegments);
    return m;
}

ShapeMesh Cone(Detail d) {
    ShapeMesh m;
    const int kSegments = d.segments;
    // The side's normal leans up by the slope of a cone as high as it is wide.
    const float lean = 0.5f;
    AddGrid(m, 1, kSegments, [&](float u, float v) {
        const float a = u * 2.0f * kPi;
        const Vector3 n = glm::normalize(Vector3(std::cos(a), lean, std::sin(a)));
        const float r = 0.5f * (1.0f - v);
        return ShapeVertex{{std::cos(a) * r, v - 0.5f, std::sin(a) * r}, n};
    });
    AddDisc(m, -0.5f, false, kSegments);
    return m;
}

// Outer diameter 1 in x and z, thickness 1 in y; the tube's radius across is `ratio` / 2 of the diameter.
ShapeMesh Torus(float ratio, Detail d) {
    ShapeMesh m;
    const int kRings = d.rings, kSegments = d.segments;
    const float tube = 0.5f * std::clamp(ratio, 0.01f, 1.0f);
    const float ring = 0.5f - tube;
    AddGrid(m, kRings, kSegments * 2, [&](float u, float v) {
        const float a = u * 2.0f * kPi, b = v * 2.0f * kPi;
        const Vector3 radial(std::cos(a), 0.0f, std::sin(a));
        const Vector3 p = radial * (ring + tube * std::cos(b)) + Vector3(0.0f, 0.5f * std::sin(b), 0.0f);
        // In unit space the tube is `tube` wide and 0.5 high; its normal is squeezed the other way.
        const Vector3 n =
            glm::normalize(radial * (std::cos(b) / tube) + Vector3(0.0f, std::sin(b) / 0.5f, 0.0f));
        return ShapeVertex{p, n};
    });
    return m;
}

ShapeMesh Build(MeshShape shape, float ratio, const Detail& d) {
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Sphere:
            return Sphere(d);
        case MeshShape::Capsule:
            return Capsule(ratio, d);
        case MeshShape::Cylinder:
            return Cylinder(d);
        case MeshShape::Cone:
            return Cone(d);
        case MeshShape::Torus:
            return Torus(ratio, d);
        case MeshShape::Wedge:
            return Wedge();
        case MeshShape::Surface:
            // A built surface brings its own triangles; a unit box stands in for one that has none.
            return Box();
        case MeshShape::Plane: {
            ShapeMesh m;
            AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
            return m;
        }
        case MeshShape::Quad: {
            ShapeMesh m;
            AddQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
            return m;
        }
    }
    return Box();
}

}  // namespace

ShapeMesh BuildShapeMesh(MeshShape shape, float ratio, bool coarse) {
    // Multiples of four, so that the builds still reach their boxes' faces.
    return Build(shape, ratio, coarse ? Detail{12, 8} : Detail{});
}

ShapeMesh BuildLowPolyShapeMesh(MeshShape shape, float ratio) {
    return Build(shape, ratio, Detail{8, 4});
}

bool HasCoarseBuild(MeshShape shape) {
    return shape == MeshShape::Sphere || shape == MeshShape::Capsule || shape == MeshShape::Cylinder ||
           shape == MeshShape::Cone || shape == MeshShape::Torus;
}

int ClosedWinding(const ShapeMesh& mesh) {
    // Vertices at one place (a seam, a pole) are one point; positions that round apart only make the mesh
    // look open, which is the safe way to be wrong.
    std::map<std::array<long long, 3>, std::uint32_t> points;
    std::vector<std::uint32_t> point(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 p = mesh.vertices[i].position * 1e5f;
        const std::array<long long, 3> key{std::llround(p.x), std::llround(p.y), std::llround(p.z)};
        point[i] = points.emplace(key, std::uint32_t(points.size())).first->second;
    }
    std::unordered_map<std::uint64_t, int> edges;
    auto edge = [](std::uint32_t a, std::uint32_t b) { return std::uint64_t(a) << 32 | b; };
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const std::uint32_t a = point[i[0]], b = point[i[1]], c = point[i[2]];
        // A sliver at a pole, where two corners are one point, has no side to show.
        if (a == b || b == c || c == a) continue;
        ++edges[edge(a, b)];
        ++edges[edge(b, c)];
        ++edges[edge(c, a)];
        const Vector3 p = mesh.vertices[i[0]].position, q = mesh.vertices[i[1]].position,
                      r = mesh.vertices[i[2]].position;
        volume += double(glm::dot(p, glm::cross(q, r)));
    }
    if (edges.empty()) return 0;
    for (const auto& [key, count] : edges) {
        const auto reverse = edges.find(key << 32 | key >> 32);
        if (reverse == edges.end() || reverse->second != count) return 0;
    }
    // Counter-clockwise seen from outside encloses a positive volume.
    if (std::abs(volume) < 1e-12) return 0;
    return volume > 0.0 ? 1 : -1;
}

float ShapeRatio(MeshShape shape, Vector3 size) {
    float r = 1.0f;
    if (shape == MeshShape::Capsule && size.y > 0.0f)
        r = std::max(size.x, size.z) / size.y;
    else if (shape == MeshShape::Torus && size.x > 0.0f)
        r = size.y / std::max(size.x, size.z);
    else
        return 1.0f;
    // Whole steps keep the number of cached meshes small.
    return std::clamp(std::round(r * kShapeRatioSteps) / kShapeRatioSteps, 1.0f / kShapeRatioSteps, 1.0f);
}

}  // namespace engine
