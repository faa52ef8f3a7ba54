// The primitives' triangles: each fills the unit box its part's size scales, faces outward, and keeps its
// round ends round whatever the part's proportions.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"
#include "engine/render/shape_mesh.h"

using namespace engine;

namespace {

struct ShapeCase {
    MeshShape shape;
    const char* name;
    Vector3 min, max;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeMeshTest : public ::testing::TestWithParam<ShapeCase> {
  protected:
    static void Check(const ShapeCase& c, const ShapeMesh& m);
};

// The coarse build of a round shape (for one far away) too, with fewer triangles.
TEST_P(ShapeMeshTest, FillsItsUnitBoxWithOutwardTriangles) {
    const ShapeCase c = GetParam();
    const std::size_t fine = BuildShapeMesh(c.shape).indices.size();
    for (bool coarse : {false, true}) {
        SCOPED_TRACE(coarse ? "coarse" : "fine");
        const ShapeMesh m = BuildShapeMesh(c.shape, 1.0f, coarse);
        if (coarse) {
            if (HasCoarseBuild(c.shape)) {
                EXPECT_LE(m.indices.size(), fine / 2);
            } else {
                EXPECT_EQ(m.indices.size(), fine);
            }
        }
        Check(c, m);
    }
}

void ShapeMeshTest::Check(const ShapeCase& c, const ShapeMesh& m) {
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    Vector3 lo(1e9f), hi(-1e9f), centroid(0.0f);
    for (const ShapeVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        centroid += v.position;
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    centroid /= float(m.vertices.size());
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << c.name << " axis " << k;
        EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << c.name << " axis " << k;
    }
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.vertices.size());
    // Closed convex shapes: every face looks away from the inside.
    if (c.shape == MeshShape::Plane || c.shape == MeshShape::Quad || c.shape == MeshShape::Torus) return;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 mid = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                             m.vertices[m.indices[t + 2]].position) /
                            3.0f;
        EXPECT_GE(glm::dot(m.vertices[m.indices[t]].normal, mid - centroid), -1e-3f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeMeshTest,
    ::testing::Values(ShapeCase{MeshShape::Box, "box", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Sphere, "sphere", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Capsule, "capsule", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Cylinder, "cylinder", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Cone, "cone", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Torus, "torus", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Wedge, "wedge", Vector3(-0.5f), Vector3(0.5f)},
                      ShapeCase{MeshShape::Plane, "plane", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
                      ShapeCase{MeshShape::Quad, "quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeMesh, ACapsuleStretchedByItsSizeKeepsRoundCaps) {
    const Vector3 size(1.0f, 4.0f, 1.0f);
    const ShapeMesh m = BuildShapeMesh(MeshShape::Capsule, ShapeRatio(MeshShape::Capsule, size));
    // The upper cap's centre sits a radius below the top.
    const Vector3 capCentre(0.0f, 2.0f - 0.5f, 0.0f);
    int capVertices = 0;
    for (const ShapeVertex& v : m.vertices) {
        const Vector3 p = v.position * size;
        if (p.y <= capCentre.y + 1e-4f) continue;
        ++capVertices;
        EXPECT_NEAR(glm::length(p - capCentre), 0.5f, 1e-3f);
    }
    EXPECT_GT(capVertices, 20);
}

TEST(ShapeMesh, TheTorusTubeIsAsThickAsThePartSaysAcross) {
    const Vector3 size(2.0f, 0.4f, 2.0f);
    const ShapeMesh m = BuildShapeMesh(MeshShape::Torus, ShapeRatio(MeshShape::Torus, size));
    // The hole's radius: the outer one less the tube's thickness.
    float inner = 1e9f;
    for (const ShapeVertex& v : m.vertices) {
        const Vector3 p = v.position * size;
        inner = std::min(inner, glm::length(Vector2(p.x, p.z)));
    }
    EXPECT_NEAR(inner, 1.0f - 0.4f, 2e-2f);
}

// What may skip its back faces: closed meshes all turn the same way seen from outside, whatever builds
// them; a mirror turns them the other way; anything open shows its back.
TEST(ShapeMesh, OnlyClosedMeshesHaveOneWindingAndAMirrorTurnsIt) {
    const int box = ClosedWinding(BuildShapeMesh(MeshShape::Box));
    ASSERT_NE(box, 0);
    for (MeshShape shape : {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Cone,
                            MeshShape::Torus, MeshShape::Wedge})
        for (bool coarse : {false, true})
            EXPECT_EQ(ClosedWinding(BuildShapeMesh(shape, 0.5f, coarse)), box) << int(shape) << coarse;
    EXPECT_EQ(ClosedWinding(BuildShapeMesh(MeshShape::Plane)), 0);
    EXPECT_EQ(ClosedWinding(BuildShapeMesh(MeshShape::Quad)), 0);
    const ShapeMesh pot = mesh::Lathe({{0.0f, 0.0f}, {1.0f, 0.2f}, {0.8f, 2.0f}, {0.0f, 2.5f}}, 24);
    EXPECT_EQ(ClosedWinding(pot), box);
    EXPECT_EQ(ClosedWinding(mesh::RoundedBox({1.0f, 2.0f, 3.0f}, 0.3f)), box);
    EXPECT_EQ(ClosedWinding(mesh::TaperedCapsule(0.5f, 0.3f, 2.0f)), box);
    // A cup: open at its rim.
    EXPECT_EQ(ClosedWinding(mesh::Lathe({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.2f, 2.0f}}, 24)), 0);
    ShapeMesh mirrored = pot;
    mesh::Transform(mirrored, glm::scale(Matrix4(1.0f), Vector3(-1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(ClosedWinding(mirrored), -box);
    // A box with one face turned the other way.
    ShapeMesh flipped = BuildShapeMesh(MeshShape::Box);
    std::swap(flipped.indices[1], flipped.indices[2]);
    std::swap(flipped.indices[4], flipped.indices[5]);
    EXPECT_EQ(ClosedWinding(flipped), 0);
}

TEST(ShapeMesh, OnlyShapesThatWouldDistortAskForTheirOwnMesh) {
    EXPECT_EQ(ShapeRatio(MeshShape::Box, {1.0f, 7.0f, 2.0f}), 1.0f);
    EXPECT_EQ(ShapeRatio(MeshShape::Sphere, {1.0f, 3.0f, 1.0f}), 1.0f);
    EXPECT_EQ(ShapeRatio(MeshShape::Capsule, {1.0f, 2.0f, 1.0f}), 0.5f);
    // Wider than tall: a sphere squashed, not a capsule turned inside out.
    EXPECT_EQ(ShapeRatio(MeshShape::Capsule, {3.0f, 1.0f, 3.0f}), 1.0f);
    EXPECT_EQ(ShapeRatio(MeshShape::Torus, {2.0f, 0.5f, 2.0f}), 0.25f);
    // Nearby proportions share a mesh.
    EXPECT_EQ(ShapeRatio(MeshShape::Capsule, {1.0f, 2.01f, 1.0f}),
              ShapeRatio(MeshShape::Capsule, {1.0f, 2.0f, 1.0f}));
}

}  // namespace
