/*
 * Builds the ready-made tweens: the functions that make one wrap a driver and hand it to the
 * current runtime's Tweens, which returns the handle. A driver that needs a start value reads it
 * in Begin, so Begin has to run before Apply and Finish. The transform drivers keep a bare
 * Transform pointer and do not check it; OnTransform refuses null and binds the tween to the
 * object's life.
 */
#include "engine/tween/tween_kinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace engine::tween {

namespace {

enum class Space3 { World, Local };
// All three coordinates, or one of them.
constexpr int kAllAxes = -1;

// A one-axis move rereads the position at every write and replaces a single coordinate, so moves
// on x and y can run together on one transform. A move on all axes writes the full position and
// overrides whatever else moved it.
class MoveDriver final : public TweenDriver {
  public:
    MoveDriver(Transform* t, Space3 space, int axis, const Vector3& to)
        : t_(t), space_(space), axis_(axis), to_(to) {}
    void Begin() override { from_ = Read(); }
    void Apply(float e) override {
        if (axis_ == kAllAxes) return Write(Interpolate(from_, to_, e));
        if (space_ == Space3::Local) {
            Vector3 v = t_->localPosition();
            v[axis_] = Interpolate(from_[axis_], to_[axis_], e);
            t_->SetLocalPosition(v);
            return;
        }
        EditWorld([&](Vector3& v) { v[axis_] = Interpolate(from_[axis_], to_[axis_], e); });
    }
    void Finish(bool atEnd) override {
        const Vector3& end = atEnd ? to_ : from_;
        if (axis_ == kAllAxes) return Write(end);
        if (space_ == Space3::Local) {
            Vector3 v = t_->localPosition();
            v[axis_] = end[axis_];
            t_->SetLocalPosition(v);
            return;
        }
        EditWorld([&](Vector3& v) { v[axis_] = end[axis_]; });
    }

  private:
    Vector3 Read() const { return space_ == Space3::World ? t_->position() : t_->localPosition(); }
    void Write(const Vector3& v) {
        if (space_ == Space3::World)
            t_->SetPosition(v);
        else
            t_->SetLocalPosition(v);
    }
    // A world-space step of one axis: up the hierarchy to the world and back down, level by level, which
    // costs a fraction of building and inverting the parent's matrix.
    template <class Edit>
    void EditWorld(Edit&& edit) {
        // Sixteen ancestors fit; a seventeenth sends the edit through the transform's own world
        // getter and setter.
        constexpr int kMaxDepth = 16;
        const Transform* chain[kMaxDepth];
        int depth = 0;
        for (const Transform* a = t_->parent(); a; a = a->parent()) {
            if (depth == kMaxDepth) {
                Vector3 v = t_->position();
                edit(v);
                return t_->SetPosition(v);
            }
            chain[depth++] = a;
        }
        // chain[0] is the direct parent. Going up, the point is scaled, turned and then shifted at
        // each level; without a parent both loops are skipped and the local position is the world
        // one.
        Vector3 v = t_->localPosition();
        for (int i = 0; i < depth; ++i)
            v = chain[i]->localPosition() + chain[i]->localRotation() * (chain[i]->localScale() * v);
        edit(v);
        // The same steps undone from the root down: shift, turn, scale. Under a turned parent a
        // change of world x can land in any local coordinate, so the whole vector is written back.
        for (int i = depth - 1; i >= 0; --i)
            v = glm::inverse(chain[i]->localRotation()) * (v - chain[i]->localPosition()) /
                chain[i]->localScale();
        t_->SetLocalPosition(v);
    }
    Transform* t_;
    Space3 space_;
    int axis_;
    Vector3 from_{0.0f};
    Vector3 to_;
};

// Spherical interpolation with the arc worked out once at the start, the shortest way round.
class RotateDriver final : public TweenDriver {
  public:
    RotateDriver(Transform* t, Space3 space, const Quaternion& to) : t_(t), space_(space), to_(to) {}
    void Begin() override {
        from_ = space_ == Space3::World ? t_->rotation() : t_->localRotation();
        // For unit quaternions the dot product is the cosine of half the turn between them. A
        // negative value means that the negated end lies on the shorter arc.
        float cosine = glm::dot(from_, to_);
        near_ = cosine < 0.0f ? -to_ : to_;
        cosine = std::abs(cosine);
        // Close to 1 the sine below nears zero, and rounding could push the cosine past the range
        // of acos, so turns under about 3.6 degrees take a normalized straight blend instead.
        straight_ = cosine > 0.9995f;
        if (straight_) return;
        angle_ = std::acos(cosine);
        inverseSine_ = 1.0f / std::sin(angle_);
    }
    void Apply(float e) override {
        if (straight_) return Write(glm::normalize(from_ * (1.0f - e) + near_ * e));
        // For a 90 degree turn `angle_` is 45 degrees, and at e = 0.5 both weights are 0.3827 /
        // 0.7071 = 0.541. Such weights keep the result at unit length, so it is not normalized.
        Write(from_ * (std::sin((1.0f - e) * angle_) * inverseSine_) +
              near_ * (std::sin(e * angle_) * inverseSine_));
    }
    void Finish(bool atEnd) override { Write(atEnd ? to_ : from_); }

  private:
    void Write(const Quaternion& q) {
        if (space_ == Space3::World)
            t_->SetRotation(q);
        else
            t_->SetLocalRotation(q);
    }
    Transform* t_;
    Space3 space_;
    Quaternion from_ = IdentityRotation();
    Quaternion to_;
    // `to_` or its negation, whichever is nearer `from_`: the same rotation.
    Quaternion near_ = IdentityRotation();
    float angle_ = 0.0f;
    float inverseSine_ = 0.0f;
    bool straight_ = true;
};

class ScaleDriver final : public TweenDriver {
  public:
    ScaleDriver(Transform* t, const Vector3& to) : t_(t), to_(to) {}
    void Begin() override { from_ = t_->localScale(); }
    void Apply(float e) override { t_->SetLocalScale(Interpolate(from_, to_, e)); }
    void Finish(bool atEnd) override { t_->SetLocalScale(atEnd ? to_ : from_); }

  private:
    Transform* t_;
    Vector3 from_{1.0f};
    Vector3 to_;
};

// A path of offsets from the start: out to each swing in turn, then back to no offset, in equal times.
class ShakeDriver final : public TweenDriver {
  public:
    ShakeDriver(Transform* t, bool rotation, float duration, const Shake& shake)
        : t_(t), rotation_(rotation), duration_(duration), shake_(shake) {}

    void Begin() override {
        startPos_ = t_->localPosition();
        startRot_ = t_->localRotation();
        // Drawn once here, so the path stays fixed while it plays.
        MakeSwings(Runtime::Current().random);
    }
    // The path exists for 0 to 1 only; an ease that dips below 0 could otherwise give a negative
    // leg and index outside `swings_`.
    void Apply(float e) override { Write(OffsetAt(Clamp01(e))); }
    // The path begins and ends at rest, so both directions finish on the start pose.
    void Finish(bool) override {
        if (rotation_)
            t_->SetLocalRotation(startRot_);
        else
            t_->SetLocalPosition(startPos_);
    }

  private:
    // Keeps only the axes the shake moves.
    Vector3 Masked(Vector3 v) const {
        // Masking comes before normalizing so that a swing keeps its strength: a direction mostly
        // along an unmoved axis would otherwise shrink to almost nothing once multiplied by
        // `strength`.
        for (int i = 0; i < 3; ++i)
            if (shake_.strength[i] == 0.0f) v[i] = 0.0f;
        return v;
    }

    Vector3 RandomDirection(Random& random) const {
        // Draws too short to normalize well are thrown away. With only y moving, a kept draw
        // becomes (0, 1, 0) or (0, -1, 0).
        for (int tries = 0; tries < 8; ++tries) {
            const Vector3 v = Masked(random.insideUnitSphere());
            if (glm::length(v) > 1e-3f) return glm::normalize(v);
        }
        // With no axis moving, every draw is masked to zero and ends here; the tiny term keeps
        // normalize from dividing by zero, and the zero strength cancels the direction later.
        return glm::normalize(Masked(Vector3(1.0f)) + Vector3(1e-6f));
    }

    void MakeSwings(Random& random) {
        // Swings per second times seconds, cut to a whole number: 10 over 0.5 seconds gives 5. A
        // very short shake still gets two.
        const int count = std::max(2, static_cast<int>(static_cast<float>(shake_.vibrato) * duration_));
        // How far off the way back a swing may head: 0 straight back, 1 anywhere.
        const float spread = Clamp01(shake_.randomness / 180.0f);
        swings_.clear();
        Vector3 dir = RandomDirection(random);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                // A randomness of 90 gives a spread of 0.5, halfway between straight back and a
                // random direction. The two can cancel out, and then the swing goes straight back.
                const Vector3 mixed = Masked(Interpolate(-dir, RandomDirection(random), spread));
                dir = glm::length(mixed) > 1e-3f ? glm::normalize(mixed) : -dir;
            }
            // Four swings get the factors 1, 0.75, 0.5 and 0.25; the leg after the last swing
            // brings the offset to zero.
            const float fade =
                shake_.fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
            swings_.push_back(dir * shake_.strength * fade);
        }
    }

    Vector3 OffsetAt(float e) const {
        // Four swings make five legs: e = 0.5 gives x = 2.5, halfway from swings_[1] to
        // swings_[2]. At e = 1 x is 5, and the min holds leg at 4, which ends at no offset.
        const int legs = static_cast<int>(swings_.size()) + 1;
        const float x = e * static_cast<float>(legs);
        const int leg = std::min(static_cast<int>(x), legs - 1);
        const Vector3 from = leg == 0 ? Vector3(0.0f) : swings_[leg - 1];
        const Vector3 to = leg < legs - 1 ? swings_[leg] : Vector3(0.0f);
        return Interpolate(from, to, x - static_cast<float>(leg));
    }

    // Offsets apply to the start pose and not to the current one, so they do not pile up. The
    // rotation offset is multiplied on the right and so turns about the object's own axes.
    void Write(const Vector3& offset) {
        if (rotation_)
            t_->SetLocalRotation(startRot_ * Euler(offset));
        else
            t_->SetLocalPosition(startPos_ + offset);
    }

    Transform* t_;
    bool rotation_;
    float duration_;
    Shake shake_;
    Vector3 startPos_{0.0f};
    Quaternion startRot_ = IdentityRotation();
    std::vector<Vector3> swings_;
};

// Writes no value; it lets a plain callback use a tween's delay, target binding and completion.
class CallDriver final : public TweenDriver {
  public:
    void Apply(float) override {}
    void Finish(bool) override {}
};

Tweens& Manager() {
    return Runtime::Current().Get<Tweens>();
}

// The driver is already built when `t` is checked, so a driver's constructor may store the pointer
// but must not use it. A refused tween gives an empty handle, which can still be chained.
Tween OnTransform(Transform* t, const char* kind, std::unique_ptr<TweenDriver> driver, float duration) {
    if (!t) {
        Log::Warning(std::string("tween ") + kind + " without a transform: not made");
        return {};
    }
    return Manager().Add(TweenTarget::Of(t), std::move(driver), duration);
}

// The other two coordinates of `end` stay 0 and are not read by a one-axis driver.
Tween MoveOn(Transform* t, Space3 space, int axis, float to, float duration) {
    Vector3 end(0.0f);
    end[axis] = to;
    return OnTransform(t, "move", std::make_unique<MoveDriver>(t, space, axis, end), duration);
}

}  // namespace

Tween Move(Transform* t, const Vector3& to, float duration) {
    return OnTransform(t, "move", std::make_unique<MoveDriver>(t, Space3::World, kAllAxes, to), duration);
}
Tween MoveX(Transform* t, float to, float duration) {
    return MoveOn(t, Space3::World, 0, to, duration);
}
Tween MoveY(Transform* t, float to, float duration) {
    return MoveOn(t, Space3::World, 1, to, duration);
}
Tween MoveZ(Transform* t, float to, float duration) {
    return MoveOn(t, Space3::World, 2, to, duration);
}

Tween MoveLocal(Transform* t, const Vector3& to, float duration) {
    return OnTransform(t, "move", std::make_unique<MoveDriver>(t, Space3::Local, kAllAxes, to), duration);
}
Tween MoveLocalX(Transform* t, float to, float duration) {
    return MoveOn(t, Space3::Local, 0, to, duration);
}
Tween MoveLocalY(Transform* t, float to, float duration) {
    return MoveOn(t, Space3::Local, 1, to, duration);
}
Tween MoveLocalZ(Transform* t, float to, float duration) {
    return MoveOn(t, Space3::Local, 2, to, duration);
}

Tween Rotate(Transform* t, const Quaternion& to, float duration) {
    return OnTransform(t, "rotate", std::make_unique<RotateDriver>(t, Space3::World, to), duration);
}
// The angles become a quaternion, so the turn takes the shortest way: from no rotation, 270
// degrees about one axis runs 90 degrees backwards, and 360 does not spin.
Tween Rotate(Transform* t, const Vector3& eulerDegrees, float duration) {
    return Rotate(t, Euler(eulerDegrees), duration);
}
Tween RotateLocal(Transform* t, const Quaternion& to, float duration) {
    return OnTransform(t, "rotate", std::make_unique<RotateDriver>(t, Space3::Local, to), duration);
}
Tween RotateLocal(Transform* t, const Vector3& eulerDegrees, float duration) {
    return RotateLocal(t, Euler(eulerDegrees), duration);
}

Tween Scale(Transform* t, const Vector3& to, float duration) {
    return OnTransform(t, "scale", std::make_unique<ScaleDriver>(t, to), duration);
}
Tween Scale(Transform* t, float to, float duration) {
    return Scale(t, Vector3(to), duration);
}

// Linear gives the legs equal times; the default OutQuad would rush the early swings and drag the
// last ones.
Tween ShakePosition(Transform* t, float duration, const Shake& shake) {
    return OnTransform(t, "shake", std::make_unique<ShakeDriver>(t, false, duration, shake), duration)
        .SetEase(Ease::Linear);
}
Tween ShakeRotation(Transform* t, float duration, const Shake& shake) {
    return OnTransform(t, "shake", std::make_unique<ShakeDriver>(t, true, duration, shake), duration)
        .SetEase(Ease::Linear);
}

// The start comes from `get` when the tween begins; with an empty `get` it is 0. The functions may
// use only what lives as long as `target`, or as long as the tween when the target is unbound.
Tween Float(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
    // This wrapper is never empty itself, so the driver's own check cannot catch an empty `set`;
    // the test has to be made inside.
    std::function<void(const float&)> write = [set = std::move(set)](const float& v) {
        if (set) set(v);
    };
    return Manager().Add(std::move(target),
                         std::make_unique<ValueDriver<float>>(std::move(get), std::move(write), to),
                         duration);
}

Tween Value(TweenTarget target, float from, float to, float duration, std::function<void(float)> set) {
    std::function<void(const float&)> write = [set = std::move(set)](const float& v) {
        if (set) set(v);
    };
    return Manager().Add(std::move(target), std::make_unique<ValueDriver<float>>(from, to, std::move(write)),
                         duration);
}

// The tween has no length, so the delay is the whole wait. `fn` is the completion and is dropped
// if a bound target dies first.
Tween DelayedCall(float delay, std::function<void()> fn, TweenTarget target) {
    return Manager()
        .Add(std::move(target), std::make_unique<CallDriver>(), 0.0f)
        .SetDelay(delay)
        .OnComplete(std::move(fn));
}

// Finds tweens by the key in their TweenTarget. For the move, rotate, scale and shake tweens that
// is the Transform pointer, so pass that and not its GameObject.
int Kill(const void* target, bool complete) {
    return Manager().Kill(target, complete);
}

bool IsTweening(const void* target) {
    return Manager().Count(target) > 0;
}

}  // namespace engine::tween
