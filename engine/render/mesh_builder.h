#pragma once
// Smooth surfaces built in code, for the models that primitives make look like toys: a shoe's sole and toe
// cap, a tapered leg, a rounded carton. Each returns a ShapeMesh in its caller's units; a MeshPart of shape
// Surface draws it.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/geometry.h"

namespace engine::mesh {

// Turns a profile of (radius, height) points, bottom to top, around the y axis. A profile that starts or
// ends at radius 0 closes there; otherwise the end stays open. Normals are smooth.
ShapeMesh Lathe(const std::vector<Vector2>& profile, int segments = 32);

// A closed cross-section (points in its own x-y plane, counter-clockwise) carried along `path`, scaled at
// each path point by `scale` (one value, or one per point). The ends are capped. Normals are smooth
// around the section.
ShapeMesh Sweep(const std::vector<Vector2>& section, const std::vector<Vector3>& path,
                const std::vector<float>& scale = {1.0f});

// Joins closed rings of points (each the same count, in the same turning sense) into a tube, with the
// normals smooth around and along it; `capEnds` closes the first and last rings with flat fans.
ShapeMesh Loft(const std::vector<std::vector<Vector3>>& rings, bool capEnds = true);

// A box of `size` centred on the origin whose edges and corners are rounded by `radius` (clamped to half
// the smallest side), with `steps` rows around each rounded edge.
ShapeMesh RoundedBox(Vector3 size, float radius, int steps = 4);

// A capsule along +y from a sphere of radius `r0` at the origin to one of radius `r1` at height `length`,
// joined by the cone that touches both.
ShapeMesh TaperedCapsule(float r0, float r1, float length, int segments = 24);

// Points of a circle of `radius` (counter-clockwise), or of an ellipse with `ry` across.
std::vector<Vector2> Circle(float radius, int points = 16, float ry = -1.0f);
// A rounded rectangle's outline, half-extents `hx`, `hy`, corner radius `r`.
std::vector<Vector2> RoundedRect(float hx, float hy, float r, int cornerPoints = 4);

// Normals from the faces around each vertex, area-weighted; vertices at the same place (a lathe's seam)
// share them, so the surface has no crease there.
void SmoothNormals(ShapeMesh& mesh);

// Moves, turns and scales every vertex (normals by the inverse transpose).
void Transform(ShapeMesh& mesh, const Matrix4& m);
// Adds `other`'s triangles to `mesh`.
void Append(ShapeMesh& mesh, const ShapeMesh& other);

inline std::shared_ptr<const ShapeMesh> Share(ShapeMesh m) {
    return std::make_shared<const ShapeMesh>(std::move(m));
}

}  // namespace engine::mesh
