#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine::mesh {
namespace {

constexpr float kPi = 3.14159265358979f;

// Two triangles of the grid cell whose corners are a (row r, column c), b (r + 1, c), c' (r, c + 1) and
// d (r + 1, c + 1), wound so that the first row's direction crossed with the column's is the front.
void AddCell(ShapeMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    for (std::uint32_t i : {a, b, c, c, b, d})
        m.indices.push_back(i);
}

// Rows of `columns` vertices each, joined row to row.
void JoinRows(ShapeMesh& m, std::uint32_t base, int rows, int columns) {
    const auto stride = std::uint32_t(columns);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            const std::uint32_t i = base + std::uint32_t(r) * stride + std::uint32_t(c);
            AddCell(m, i, i + stride, i + 1, i + stride + 1);
        }
}

Vector3 AnyPerpendicular(Vector3 t) {
    const Vector3 up = std::abs(t.y) < 0.9f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
    return glm::normalize(up - t * glm::dot(up, t));
}

}  // namespace

ShapeMesh Lathe(const std::vector<Vector2>& profile, int segments) {
    ShapeMesh m;
    if (profile.size() < 2) return m;
    segments = std::max(segments, 3);
    for (const Vector2& p : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * float(s) / float(segments);
            // Row by row the height climbs and the angle turns from +x toward +z, so the faces look out.
            m.vertices.push_back({{p.x * std::cos(a), p.y, p.x * std::sin(a)}, {}});
        }
    JoinRows(m, 0, int(profile.size()), segments + 1);
    SmoothNormals(m);
    return m;
}

ShapeMesh Loft(const std::vector<std::vector<Vector3>>& rings, bool capEnds) {
    ShapeMesh m;
    if (rings.size() < 2 || rings.front().size() < 3) return m;
    const std::size_t count = rings.front().size();
    for (const auto& ring : rings)
        for (std::size_t i = 0; i <= count; ++i)
            m.vertices.push_back({ring[std::min(i % count, ring.size() - 1)], {}});
    JoinRows(m, 0, int(rings.size()), int(count) + 1);
    SmoothNormals(m);
    if (!capEnds) return m;
    // Flat caps, with their own vertices so the rim keeps its edge.
    for (int end = 0; end < 2; ++end) {
        const auto& ring = end == 0 ? rings.front() : rings.back();
        const auto& next = end == 0 ? rings[1] : rings[rings.size() - 2];
        Vector3 mid(0.0f), beyond(0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            mid += ring[i];
            beyond += next[std::min(i, next.size() - 1)];
        }
        mid /= float(count);
        beyond /= float(count);
        const Vector3 n = glm::normalize(mid - beyond);
        const auto centre = std::uint32_t(m.vertices.size());
        m.vertices.push_back({mid, n});
        for (std::size_t i = 0; i < count; ++i)
            m.vertices.push_back({ring[i], n});
        const auto c = std::uint32_t(count);
        for (std::uint32_t i = 0; i < c; ++i) {
            const std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % c;
            // A fan wound to face away from the tube, whichever end it closes.
            const Vector3 face = glm::cross(m.vertices[a].position - mid, m.vertices[b].position - mid);
            const bool forward = glm::dot(face, n) >= 0.0f;
            m.indices.push_back(centre);
            m.indices.push_back(forward ? a : b);
            m.indices.push_back(forward ? b : a);
        }
    }
    return m;
}

ShapeMesh Sweep(const std::vector<Vector2>& section, const std::vector<Vector3>& path,
                const std::vector<float>& scale) {
    if (section.size() < 3 || path.size() < 2) return {};
    const std::size_t rings = path.size();
    // A path that ends where it starts is a ring: no caps, and its ends share their tangent.
    const bool closed = rings > 3 && glm::length(path.front() - path.back()) < 1e-4f;
    std::vector<Vector3> tangents(rings), normals(rings);
    for (std::size_t k = 0; k < rings; ++k) {
        Vector3 ahead = path[std::min(k + 1, rings - 1)];
        Vector3 behind = path[k == 0 ? 0 : k - 1];
        if (closed && k == 0) behind = path[rings - 2];
        if (closed && k == rings - 1) ahead = path[1];
        tangents[k] = glm::normalize(ahead - behind);
    }
    // Parallel transport: each ring's frame is the last one turned as little as the path turns.
    normals[0] = AnyPerpendicular(tangents[0]);
    for (std::size_t k = 1; k < rings; ++k) {
        const Vector3 n = normals[k - 1] - tangents[k] * glm::dot(normals[k - 1], tangents[k]);
        normals[k] = glm::length(n) > 1e-5f ? glm::normalize(n) : AnyPerpendicular(tangents[k]);
    }
    std::vector<std::vector<Vector3>> loops(rings);
    for (std::size_t k = 0; k < rings; ++k) {
        const float s = scale.empty() ? 1.0f : scale[std::min(k, scale.size() - 1)];
        const Vector3 side = glm::cross(tangents[k], normals[k]);
        for (const Vector2& p : section)
            loops[k].push_back(path[k] + (side * p.x + normals[k] * p.y) * s);
    }
    // Parallel transport may come round a ring turned; a closed ring takes its start frame at the end.
    if (closed) loops.back() = loops.front();
    return Loft(loops, !closed);
}

ShapeMesh RoundedBox(Vector3 size, float radius, int steps) {
    ShapeMesh m;
    const Vector3 h = size * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    steps = std::max(steps, 1);
    const Vector3 inner = h - Vector3(r);
    // Coordinates across a face of half-width `half`: the rounded band at each side spread evenly in angle
    // (each face takes its half of the quarter turn), the flat middle in one span.
    auto across = [&](float half) {
        std::vector<float> c;
        const float flat = half - r;
        for (int k = steps; k >= 0; --k)
            c.push_back(-flat - r * std::tan(0.25f * kPi * float(k) / float(steps)));
        for (int k = 0; k <= steps; ++k)
            c.push_back(flat + r * std::tan(0.25f * kPi * float(k) / float(steps)));
        return c;
    };
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int face = 0; face < 6; ++face) {
        const int a = face / 2;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        const Vector3 n = axes[a] * sign;
        // Tangents with t x b = n.
        const Vector3 t = axes[(a + 1) % 3] * sign, b = axes[(a + 2) % 3];
        const int ta = (a + 1) % 3, ba = (a + 2) % 3;
        const std::vector<float> us = across(h[ta]), vs = across(h[ba]);
        const auto base = std::uint32_t(m.vertices.size());
        for (float u : us)
            for (float v : vs) {
                const Vector3 q = n * h[a] + t * u + b * v;
                const Vector3 core = glm::clamp(q, -inner, inner);
                const Vector3 d = q - core;
                const float len = glm::length(d);
                const Vector3 dir = len > 1e-6f ? d / len : n;
                m.vertices.push_back({core + dir * r, dir});
            }
        JoinRows(m, base, int(us.size()), int(vs.size()));
    }
    return m;
}

ShapeMesh TaperedCapsule(float r0, float r1, float length, int segments) {
    r0 = std::max(r0, 1e-3f);
    r1 = std::max(r1, 1e-3f);
    length = std::max(length, 1e-3f);
    // The cone touches both spheres where their radius leans by `alpha` from horizontal.
    const float alpha = std::asin(std::clamp((r0 - r1) / length, -0.99f, 0.99f));
    std::vector<Vector2> profile;
    constexpr int kCapRows = 5;
    for (int i = 0; i <= kCapRows; ++i) {
        const float a = -0.5f * kPi + (alpha + 0.5f * kPi) * float(i) / kCapRows;
        profile.push_back({r0 * std::cos(a), r0 * std::sin(a)});
    }
    for (int i = 0; i <= kCapRows; ++i) {
        const float a = alpha + (0.5f * kPi - alpha) * float(i) / kCapRows;
        profile.push_back({r1 * std::cos(a), length + r1 * std::sin(a)});
    }
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    return Lathe(profile, segments);
}

std::vector<Vector2> Circle(float radius, int points, float ry) {
    if (ry < 0.0f) ry = radius;
    std::vector<Vector2> c;
    for (int i = 0; i < points; ++i) {
        const float a = 2.0f * kPi * float(i) / float(points);
        c.push_back({radius * std::cos(a), ry * std::sin(a)});
    }
    return c;
}

std::vector<Vector2> RoundedRect(float hx, float hy, float r, int cornerPoints) {
    r = std::clamp(r, 0.0f, std::min(hx, hy));
    const Vector2 corners[4] = {{hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
    std::vector<Vector2> c;
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= cornerPoints; ++i) {
            const float a = 0.5f * kPi * (float(q) + float(i) / float(std::max(cornerPoints, 1)));
            c.push_back(corners[q] + Vector2(std::cos(a), std::sin(a)) * r);
        }
    return c;
}

void SmoothNormals(ShapeMesh& mesh) {
    // Vertices a ten-thousandth apart are one place.
    using Key = std::tuple<long, long, long>;
    std::map<Key, std::size_t> places;
    std::vector<std::size_t> place(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 p = mesh.vertices[i].position * 1e4f;
        const Key key{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
        place[i] = places.emplace(key, places.size()).first->second;
    }
    std::vector<Vector3> sum(places.size(), Vector3(0.0f));
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const Vector3 n = glm::cross(mesh.vertices[b].position - mesh.vertices[a].position,
                                     mesh.vertices[c].position - mesh.vertices[a].position);
        for (std::uint32_t v : {a, b, c})
            sum[place[v]] += n;
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 n = sum[place[i]];
        const float len = glm::length(n);
        mesh.vertices[i].normal = len > 1e-12f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
    }
}

void Transform(ShapeMesh& mesh, const Matrix4& m) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(m)));
    for (ShapeVertex& v : mesh.vertices) {
        v.position = Vector3(m * Vector4(v.position, 1.0f));
        const Vector3 n = normal * v.normal;
        const float len = glm::length(n);
        if (len > 1e-12f) v.normal = n / len;
    }
}

void Append(ShapeMesh& mesh, const ShapeMesh& other) {
    const auto base = std::uint32_t(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), other.vertices.begin(), other.vertices.end());
    for (std::uint32_t i : other.indices)
        mesh.indices.push_back(base + i);
}

}  // namespace engine::mesh
