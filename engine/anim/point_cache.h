#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// How a crushed object's shape changes; all keep its base (local y = 0) on the ground.
enum class DeformKind {
    // Lower, and wider in x and z by half as much.
    Squash,
    // Wider in x and z, and lower by half as much.
    Bulge,
    // Lower only.
    Flatten,
};

// A vertex-animation deformer that the game drives only by its playback time: 0 shows the object intact, 1
// fully crushed. The renderer scales the object's meshes by Deformation().
class PointCache : public Component {
  public:
    PointCache() = default;
    PointCache(DeformKind k, float a) : kind(k), amount(a) {}

    // Kept as written, also outside [0, 1], since the game reads back the value it wrote; the shape uses
    // it clamped.
    float time = 0.0f;
    DeformKind kind = DeformKind::Squash;
    // The share of the height (Squash, Flatten) or of the width (Bulge) that time 1 takes away or adds.
    float amount = 0.85f;
    // A scale of the whole shape, at every time: an object standing where its full size does not fit.
    float restScale = 1.0f;
    // Past time 1 the crush may go on, to `deepAmount` at `deepTime` (when above 1): for an object whose
    // driver keeps writing times past 1 while it presses on, as a tall item that a shoe goes through down to
    // the ground.
    float deepTime = 1.0f;
    float deepAmount = 0.0f;

    float playback() const { return Clamp01(time); }
    // The share of the height (or width) that the current time takes away (or adds).
    float share() const;
    Vector3 Deformation() const { return Deformation(kind, share(), 1.0f) * restScale; }
    static Vector3 Deformation(DeformKind kind, float amount, float t);
};

}  // namespace engine
