#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/geometry.h"
#include "engine/render/render_assets.h"

namespace engine {

// A primitive's triangles have the unit cube centred on the origin as their bounding box, so that a part's
// `size` is the scale that makes it. Normals point outward.

// `ratio` only matters where scaling a unit shape would distort it: for a capsule it is its diameter over
// its height (the caps stay round), for a torus its tube thickness over its outer diameter.
// `coarse`: half the segments and rings of a round shape, for one that covers few pixels.
ShapeMesh BuildShapeMesh(MeshShape shape, float ratio = 1.0f, bool coarse = false);
// Fewer segments still (eight round, four up): faceted props seen from afar, cheap by the hundred.
ShapeMesh BuildLowPolyShapeMesh(MeshShape shape, float ratio = 1.0f);
// Round shapes, which have a coarse build.
bool HasCoarseBuild(MeshShape shape);

// Whether only the mesh's outside can ever be seen: +1 where it is closed (every edge, by position, is met
// once each way round, so its triangles turn one way) and they turn counter-clockwise seen from outside,
// -1 clockwise, 0 where it is open (a plane, a cup) or turns both ways.
int ClosedWinding(const ShapeMesh& mesh);

// The ratio BuildShapeMesh wants for a part of this shape and size, rounded so that similar parts share
// one mesh; 1 for shapes that scale without distortion.
float ShapeRatio(MeshShape shape, Vector3 size);
// Ratios are whole numbers of these steps.
inline constexpr float kShapeRatioSteps = 64.0f;

}  // namespace engine
