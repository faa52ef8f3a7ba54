#pragma once
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace engine {

class Transform;

// The tweens game code makes, on the current runtime. Transform tweens have the transform as their target
// (Kill(transform) stops them) and live as long as its object. A null transform makes no tween and logs
// a warning.
namespace tween {

// World position; the axis forms leave the other two coordinates to whatever else moves them.
Tween Move(Transform* t, const Vector3& to, float duration);
Tween MoveX(Transform* t, float to, float duration);
Tween MoveY(Transform* t, float to, float duration);
Tween MoveZ(Transform* t, float to, float duration);
// Local position.
Tween MoveLocal(Transform* t, const Vector3& to, float duration);
Tween MoveLocalX(Transform* t, float to, float duration);
Tween MoveLocalY(Transform* t, float to, float duration);
Tween MoveLocalZ(Transform* t, float to, float duration);

// World or local rotation, the shortest way round; Euler angles in degrees.
Tween Rotate(Transform* t, const Quaternion& to, float duration);
Tween Rotate(Transform* t, const Vector3& eulerDegrees, float duration);
Tween RotateLocal(Transform* t, const Quaternion& to, float duration);
Tween RotateLocal(Transform* t, const Vector3& eulerDegrees, float duration);

// Local scale.
Tween Scale(Transform* t, const Vector3& to, float duration);
Tween Scale(Transform* t, float to, float duration);

// Shakes the local position (by up to `strength` units per axis) or the local rotation (degrees per axis)
// through about `vibrato` swings a second, each heading back the way it came give or take `randomness`
// degrees, smaller and smaller with `fadeOut`; it ends exactly where it began. Linear by default. The
// swings are drawn from the run's random generator when the shake starts.
struct Shake {
    Vector3 strength{1.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
};
Tween ShakePosition(Transform* t, float duration, const Shake& shake = {});
Tween ShakeRotation(Transform* t, float duration, const Shake& shake = {});

// A value through a getter and a setter, read when the tween starts.
template <class T>
Tween To(TweenTarget target, std::function<T()> get, std::function<void(const T&)> set, T to,
         float duration) {
    return Runtime::Current().Get<Tweens>().Add(
        std::move(target), std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), to), duration);
}
Tween Float(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);
// A value from `from` to `to`, handed to `set` (a count-up, say).
Tween Value(TweenTarget target, float from, float to, float duration, std::function<void(float)> set);
// Runs `fn` after `delay` seconds of the tween clock.
Tween DelayedCall(float delay, std::function<void()> fn, TweenTarget target = {});

// Kills every tween of `target` (a transform, a widget, any key given to a TweenTarget); with `complete`
// each first writes its final value and runs its completion. Returns how many.
int Kill(const void* target, bool complete = false);
bool IsTweening(const void* target);

}  // namespace tween
}  // namespace engine
