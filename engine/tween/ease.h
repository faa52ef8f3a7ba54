#pragma once

namespace engine {

// Easing curves: progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1. OutBack and OutElastic
// overshoot on the way.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InBounce,
    OutBounce,
    InElastic,
    OutElastic,
};

// The ease of a tween that does not set one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace engine
