// Built surfaces: each fills the box its parameters give, faces outward (its winding and its normals
// agree, and point away from the inside), and has no crease or cap where it closes on itself.
#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include "engine/render/mesh_builder.h"

using namespace engine;

namespace {

struct BuiltCase {
    const char* name;
    std::function<ShapeMesh()> build;
    Vector3 min, max;
    // A point inside, from which every normal points away (the shapes are convex around it).
    Vector3 inside;
};

void PrintTo(const BuiltCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshBuilderTest : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(MeshBuilderTest, FillsItsBoxAndFacesOutward) {
    const BuiltCase& c = GetParam();
    const ShapeMesh m = c.build();
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vector3 lo(1e9f), hi(-1e9f);
    for (const ShapeVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        EXPECT_GT(glm::dot(v.normal, v.position - c.inside), -1e-3f)
            << "normal points in at " << v.position.x << " " << v.position.y << " " << v.position.z;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], c.min[k], 2e-2f) << "axis " << k;
        EXPECT_NEAR(hi[k], c.max[k], 2e-2f) << "axis " << k;
    }
    int wrong = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const ShapeVertex& a = m.vertices[m.indices[t]];
        const ShapeVertex& b = m.vertices[m.indices[t + 1]];
        const ShapeVertex& d = m.vertices[m.indices[t + 2]];
        const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) < 1e-7f) continue;
        if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilderTest,
    ::testing::Values(
        BuiltCase{"lathe_closed",
                  [] {
                      return mesh::Lathe({{0.0f, 0.0f}, {1.0f, 0.2f}, {0.8f, 2.0f}, {0.0f, 2.5f}}, 24);
                  },
                  {-1.0f, 0.0f, -1.0f},
                  {1.0f, 2.5f, 1.0f},
                  {0.0f, 1.0f, 0.0f}},
        BuiltCase{"rounded_box",
                  [] {
                      return mesh::RoundedBox({2.0f, 1.0f, 3.0f}, 0.3f, 3);
                  },
                  {-1.0f, -0.5f, -1.5f},
                  {1.0f, 0.5f, 1.5f},
                  {0.0f, 0.0f, 0.0f}},
        BuiltCase{"rounded_box_sharp",
                  [] {
                      return mesh::RoundedBox({1.0f, 1.0f, 1.0f}, 0.0f, 1);
                  },
                  {-0.5f, -0.5f, -0.5f},
                  {0.5f, 0.5f, 0.5f},
                  {0.0f, 0.0f, 0.0f}},
        BuiltCase{"tapered_capsule",
                  [] { return mesh::TaperedCapsule(1.0f, 0.5f, 4.0f, 24); },
                  {-1.0f, -1.0f, -1.0f},
                  {1.0f, 4.5f, 1.0f},
                  {0.0f, 1.0f, 0.0f}},
        BuiltCase{"sweep_straight",
                  [] {
                      return mesh::Sweep(mesh::Circle(0.5f, 16), {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
                  },
                  {-0.5f, -0.5f, 0.0f},
                  {0.5f, 0.5f, 2.0f},
                  {0.0f, 0.0f, 1.0f}}));

// A lathe's seam and a ring swept round a closed path: no crease where the surface meets itself, and a
// closed ring gets no caps across its tube.
TEST(MeshBuilder, ClosedSurfacesHaveNoSeam) {
    const ShapeMesh lathe = mesh::Lathe({{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 2.0f}}, 12);
    for (const ShapeVertex& a : lathe.vertices)
        for (const ShapeVertex& b : lathe.vertices)
            if (glm::length(a.position - b.position) < 1e-5f) {
                EXPECT_NEAR(glm::dot(a.normal, b.normal), 1.0f, 1e-4f);
            }

    std::vector<Vector3> ring;
    for (int i = 0; i <= 20; ++i) {
        const float a = 6.2831853f * float(i) / 20.0f;
        ring.push_back({2.0f * std::cos(a), 0.0f, 2.0f * std::sin(a)});
    }
    const ShapeMesh torus = mesh::Sweep(mesh::Circle(0.25f, 8), ring);
    // Every vertex lies on the tube's surface, a quarter from the ring's path: a cap would put one on it.
    for (const ShapeVertex& v : torus.vertices) {
        const Vector3 onPath = glm::normalize(Vector3(v.position.x, 0.0f, v.position.z)) * 2.0f;
        EXPECT_NEAR(glm::length(v.position - onPath), 0.25f, 1e-3f);
    }
}

TEST(MeshBuilder, TransformTurnsNormalsWithTheSurface) {
    ShapeMesh m = mesh::RoundedBox({1.0f, 1.0f, 1.0f}, 0.1f, 2);
    const Matrix4 turn = glm::rotate(Matrix4(1.0f), glm::radians(90.0f), Vector3(0, 0, 1));
    mesh::Transform(m, glm::scale(turn, Vector3(1.0f, 3.0f, 1.0f)));
    Vector3 lo(1e9f), hi(-1e9f);
    for (const ShapeVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
    }
    // The tall y axis now lies along x.
    EXPECT_NEAR(hi.x - lo.x, 3.0f, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-3f);
}

}  // namespace
