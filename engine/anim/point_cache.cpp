/*
 * Turns playback time into a scale for each axis: share() gives how far the crush has gone, and
 * Deformation() makes the factors from it.
 */
#include "engine/anim/point_cache.h"

namespace engine {

float PointCache::share() const {
    float k = amount * playback();
    // Runs linearly from `amount` to `deepAmount`: 0.85 towards 1.0 with `deepTime` 3 gives 0.925
    // at time 2.
    if (deepTime > 1.0f && time > 1.0f)
        k += (deepAmount - amount) * Clamp01((time - 1.0f) / (deepTime - 1.0f));
    return k;
}

Vector3 PointCache::Deformation(DeformKind kind, float amount, float t) {
    const float k = amount * Clamp01(t);
    // A height of exactly 0 would make the renderer's normal matrix singular.
    auto low = [](float h) { return h < 0.01f ? 0.01f : h; };
    switch (kind) {
        case DeformKind::Squash:
            return Vector3(1.0f + 0.5f * k, low(1.0f - k), 1.0f + 0.5f * k);
        case DeformKind::Bulge:
            return Vector3(1.0f + k, low(1.0f - 0.5f * k), 1.0f + k);
        case DeformKind::Flatten:
            return Vector3(1.0f, low(1.0f - k), 1.0f);
    }
    return Vector3(1.0f);
}

}  // namespace engine
