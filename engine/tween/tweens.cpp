/*
 * Runs timed value changes and hands out handles to them. Add fills a slot and appends its index
 * to order_; Advance walks order_ through Step, which counts off the delay, begins the driver,
 * applies the eased progress and hands a tween out of loops to Complete. Killing or completing
 * clears live and raises garbage_; Compact frees the slots once no advance is under way. A handle
 * carries a slot index and a generation, so Find gives null for a tween that has ended, even when
 * its slot serves another, and the handle's calls then do nothing.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {
// Frame times are floats; a 1 s tween at 0.02 s frames must end on its 50th frame, not its 51st.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// Tween handle.

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr) r->ease = ease;
    return *this;
}

// Ignored once the tween has started. While it still waits, a new value replaces what was left of
// the old delay; a negative one counts as 0.
Tween& Tween::SetDelay(float seconds) {
    if (auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr)
        if (!r->started) r->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr) {
        // Any negative count becomes -1, endless; 0 becomes 1, so a tween plays at least once.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr) r->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr) r->onUpdate = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    auto* r = owner_ ? owner_->Find(index_, gen_) : nullptr;
    if (!r) return;
    // An endless tween has no last loop to finish, so it is just stopped, without its completion.
    if (complete && r->loops >= 0)
        owner_->Complete(*r);
    else
        r->live = false;
    owner_->garbage_ = true;
}

bool Tween::IsActive() const {
    return owner_ && owner_->Find(index_, gen_) != nullptr;
}

// The manager.

Tweens::Tweens(Runtime& rt) : rt_(rt) {}

Tweens::~Tweens() = default;

Tween Tweens::Add(TweenTarget target, std::unique_ptr<TweenDriver> driver, float duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<Record>());
    }
    Record& r = *slots_[index];
    r.live = true;
    r.started = false;
    r.target = std::move(target);
    r.driver = std::move(driver);
    r.duration = std::max(0.0f, duration);
    r.delayLeft = 0.0;
    r.elapsed = 0.0;
    r.loops = 1;
    r.loopsDone = 0;
    r.loopType = LoopType::Restart;
    r.ease = kDefaultEase;
    r.unscaled = false;
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    order_.push_back(index);
    // gen is not reset with the rest: Compact raised it when the slot was freed, which keeps
    // handles to the slot's former tween from matching this one.
    return Tween(this, index, r.gen);
}

Tweens::Record* Tweens::Find(std::uint32_t index, std::uint32_t gen) {
    if (index >= slots_.size()) return nullptr;
    Record* r = slots_[index].get();
    return r->gen == gen && r->live ? r : nullptr;
}

int Tweens::Kill(const void* key, bool complete) {
    if (!key) return 0;
    int n = 0;
    // By index: a completion may make or kill tweens.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Record& r = *slots_[order_[i]];
        if (!r.live || r.target.key != key) continue;
        ++n;
        if (complete && r.loops >= 0)
            Complete(r);
        else
            r.live = false;
    }
    if (n) garbage_ = true;
    return n;
}

void Tweens::KillAll(bool complete) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Record& r = *slots_[order_[i]];
        if (!r.live) continue;
        if (complete && r.loops >= 0)
            Complete(r);
        else
            r.live = false;
    }
    garbage_ = true;
}

int Tweens::Count(const void* key) const {
    int n = 0;
    for (std::uint32_t i : order_)
        if (slots_[i]->live && slots_[i]->target.key == key) ++n;
    return n;
}

std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(order_.begin(), order_.end(), [this](std::uint32_t i) { return slots_[i]->live; }));
}

void Tweens::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Tweens) Advance(rt_.time.deltaTime, rt_.time.unscaledDeltaTime);
}

void Tweens::Advance(float scaledDelta, float unscaledDelta) {
    ++passDepth_;
    // Tweens made from here on (by completions) wait for the next advance.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = *slots_[order_[i]];
        if (!r.live) continue;
        // Checked before the step, so no driver runs for a target whose life is over; the
        // completion is skipped too.
        if (r.target.bound && r.target.life.expired()) {
            r.live = false;
            garbage_ = true;
            continue;
        }
        const double dt = r.unscaled ? unscaledDelta : scaledDelta;
        try {
            Step(r, dt);
        } catch (...) {
            // The name is only looked up when something failed: this loop runs for every tween every frame.
            rt_.LogFailure("tween", NameOf(r));
            r.live = false;
        }
        if (!r.live) garbage_ = true;
    }
    // A callback may call Advance itself: the inner pass must leave order_ alone, as the outer one
    // still indexes it up to its own count.
    if (--passDepth_ == 0 && garbage_) Compact();
}

const std::string& Tweens::NameOf(const Record& r) const {
    static const std::string unnamed = "(tween)";
    return r.target.name && !(r.target.bound && r.target.life.expired()) ? *r.target.name : unnamed;
}

// Two yoyo loops end back at the start (2 % 2 is 0), three at the end.
bool Tweens::EndsAtEnd(const Record& r) {
    // Loop k (from 0) of a yoyo plays backwards when k is odd.
    return r.loopType != LoopType::Yoyo || r.loops < 0 || r.loops % 2 == 1;
}

void Tweens::Begin(Record& r) {
    r.started = true;
    if (r.driver) r.driver->Begin();
}

void Tweens::Step(Record& r, double dt) {
    if (r.delayLeft > 0.0) {
        // With 0.01 s of delay left and a frame of 0.02 s, delayLeft becomes -0.01 and the tween
        // gets the other 0.01 s.
        r.delayLeft -= dt;
        if (r.delayLeft > kTimeSlack) return;
        // What is left of this frame after the delay goes to the tween.
        dt = std::max(0.0, -r.delayLeft);
        r.delayLeft = 0.0;
    }
    if (!r.started) Begin(r);
    if (r.duration <= 0.0f) {
        if (r.loops >= 0) {
            Complete(r);
        } else if (r.driver) {
            // An endless tween of 0 seconds never completes: it is put at its end on each advance
            // and stays live.
            r.driver->Finish(true);
        }
        return;
    }
    r.elapsed += dt;
    // A long frame may pass the end of a loop: 0.9 s into a 1 s loop, 0.3 s more makes 1.2, so one
    // loop is counted and 0.2 s carried on.
    while (r.elapsed + kTimeSlack >= r.duration) {
        if (r.loops >= 0 && r.loopsDone + 1 >= r.loops) {
            Complete(r);
            return;
        }
        ++r.loopsDone;
        // The slack lets a loop end slightly short of its duration, which would leave a negative
        // time without the clamp.
        r.elapsed = std::max(0.0, r.elapsed - r.duration);
    }
    float progress = static_cast<float>(r.elapsed / r.duration);
    // Mirrored before the ease, so a backward loop retraces the same curve: 0.2 s into one of 1 s
    // gives 0.8.
    if (r.loopType == LoopType::Yoyo && r.loopsDone % 2 == 1) progress = 1.0f - progress;
    if (r.driver) r.driver->Apply(Evaluate(r.ease, progress));
    if (r.onUpdate) r.onUpdate();
}

void Tweens::Complete(Record& r) {
    if (!r.live) return;
    // Cleared before any callback runs, so a callback that kills this tween again finds it dead.
    r.live = false;
    garbage_ = true;
    // A dead target is never written to, nor is its completion run.
    if (r.target.bound && r.target.life.expired()) return;
    // A tween completed during its delay has not read its start value yet, and a yoyo may have to
    // end there.
    if (!r.started) Begin(r);
    if (r.driver) r.driver->Finish(EndsAtEnd(r));
    if (auto update = std::exchange(r.onUpdate, nullptr))
        rt_.Guard("tween update", NameOf(r), [&] { update(); });
    // Taken out of the record: the callback may make tweens, and it must never run a second time.
    if (auto done = std::exchange(r.onComplete, nullptr))
        rt_.Guard("tween completion", NameOf(r), [&] { done(); });
}

void Tweens::Compact() {
    if (passDepth_ > 0) return;
    garbage_ = false;
    std::erase_if(order_, [this](std::uint32_t i) {
        Record& r = *slots_[i];
        if (r.live) return false;
        ++r.gen;
        r.driver.reset();
        r.onComplete = nullptr;
        r.onUpdate = nullptr;
        r.target = {};
        free_.push_back(i);
        return true;
    });
}

}  // namespace engine
