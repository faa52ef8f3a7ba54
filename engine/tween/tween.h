#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"

namespace engine {

class Tweens;

enum class LoopType {
    Restart,
    // Every second loop plays backwards.
    Yoyo,
};

// What a tween works on. A bound tween is dropped, without its completion, once `life` expires; `key` is
// what Kill and IsTweening find it by; `name` names it in log lines and is read only while `life` lives.
struct TweenTarget {
    std::weak_ptr<char> life;
    bool bound = false;
    const void* key = nullptr;
    const std::string* name = nullptr;

    // A target with no life of its own: the tween runs until it ends or is killed.
    static TweenTarget None() { return {}; }
    // A transform lives as long as its object.
    static TweenTarget Of(Transform* t) {
        if (!t) return {};
        return {t->gameObject->life.Watch(), true, t, &t->gameObject->name};
    }
    // A GameObject, a Component, or anything else with a `life` token.
    template <class T>
    requires(!std::is_base_of_v<Transform, T>) static TweenTarget Of(T* obj) {
        if (!obj) return {};
        TweenTarget target{obj->life.Watch(), true, obj, nullptr};
        if constexpr (std::is_base_of_v<Component, T>)
            target.name = &obj->name();
        else if constexpr (std::is_same_v<GameObject, T>)
            target.name = &obj->name;
        return target;
    }
};

// The kind-specific part of a tween: reads its start when the tween starts (after its delay) and writes
// the value for an eased progress. Finish writes the exact end (or, for a tween that ends backwards, the
// exact start), so that no rounding of the curve is left behind.
class TweenDriver {
  public:
    virtual ~TweenDriver() = default;
    virtual void Begin() {}
    virtual void Apply(float eased) = 0;
    virtual void Finish(bool atEnd) { Apply(atEnd ? 1.0f : 0.0f); }
};

// A handle to a tween, valid as long as the runtime that made it. The setters are meant to be chained
// right after the tween is made; on a tween that has ended, been killed or was never made they do nothing.
//   tween::MoveLocalY(line, 0.0f, 0.2f).SetEase(Ease::Linear).OnComplete([this] { ... });
class Tween {
  public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` plays in all, -1 for ever; the completion comes after the last.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Advance by the unscaled frame time, so that the tween runs on while timeScale is 0.
    Tween& SetUpdate(bool unscaled);
    // Runs once, after the final value is written. Not run when the tween is killed or its target dies.
    Tween& OnComplete(std::function<void()> fn);
    // Runs after every write of a value.
    Tween& OnUpdate(std::function<void()> fn);

    // Stops the tween where it is; with `complete`, writes its final value and runs its completion first
    // (never for an endless loop).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool IsActive() const;

  private:
    friend class Tweens;
    Tween(Tweens* owner, std::uint32_t index, std::uint32_t gen) : owner_(owner), index_(index), gen_(gen) {}
    Tweens* owner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

// Interpolation of the values a generic tween can carry; `t` may leave [0, 1] on overshooting curves.
inline float Interpolate(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 Interpolate(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Interpolate(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Vector4 Interpolate(const Vector4& a, const Vector4& b, float t) {
    return a + (b - a) * t;
}
// The shortest way round.
inline Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

// A value read and written through functions: fades, fill amounts, anchored positions, count-ups.
template <class T>
class ValueDriver final : public TweenDriver {
  public:
    ValueDriver(std::function<T()> get, std::function<void(const T&)> set, T to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    // A tween with a fixed start, which reads nothing.
    ValueDriver(T from, T to, std::function<void(const T&)> set)
        : set_(std::move(set)), from_(from), to_(to), hasFrom_(true) {}

    void Begin() override {
        if (!hasFrom_ && get_) from_ = get_();
    }
    void Apply(float eased) override {
        if (set_) set_(Interpolate(from_, to_, eased));
    }
    void Finish(bool atEnd) override {
        if (set_) set_(atEnd ? to_ : from_);
    }

  private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T from_{};
    T to_{};
    bool hasFrom_ = false;
};

}  // namespace engine
