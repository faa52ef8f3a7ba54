#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ShapeVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
};

// An indexed triangle list. The primitives are unit shapes scaled by a part's size; a built surface
// (engine/render/mesh_builder.h) is in the part's own units.
struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace engine
