/*
 * Provides the box arithmetic for growing bounds and testing overlap, converting between
 * centre-and-half-size and corner form as needed.
 */
#pragma once
#include <glm/common.hpp>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box in world space, kept as a centre and half sizes.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Bounds() = default;
    // Takes the full size: a size of 4 is stored as extents of 2.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Expects `lo` not above `hi` on each axis; otherwise an extent turns negative and Contains
    // fails for every point.
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // Growing a default box keeps the origin inside, as it starts as a point there.
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& b) const {
        const Vector3 d = glm::abs(b.center - center);
        // Boxes that merely touch count as intersecting.
        const Vector3 e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};

}  // namespace engine
