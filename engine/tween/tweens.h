#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

// The tweens of a run. They advance in the Tweens phase, after the scheduled calls and routines, by the
// scaled frame time (or the unscaled one, for tweens set so), in the order they were made; a tween made
// during that phase first advances in the next frame. A tween made before it in a frame advances by that
// whole frame, and one of 0 seconds writes its end value at its first advance and completes.
//
// A tween starts when its delay is over: only then does it read its start value, so a tween queued behind
// a delay starts from wherever its target is by then. It keeps running while its target object is inactive
// and is dropped silently when the target's life ends.
class Tweens final : public RuntimeService {
  public:
    explicit Tweens(Runtime& rt);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Makes a tween of `driver` over `duration` seconds with the default ease.
    Tween Add(TweenTarget target, std::unique_ptr<TweenDriver> driver, float duration);
    // Kills every tween whose target key is `key`; returns how many.
    int Kill(const void* key, bool complete = false);
    void KillAll(bool complete = false);
    // Tweens of `key` still running.
    int Count(const void* key) const;
    std::size_t activeCount() const;

    // One advance of every tween (the Tweens phase calls it with the frame's times).
    void Advance(float scaledDelta, float unscaledDelta);

    void OnPhase(FramePhase phase) override;

  private:
    friend class Tween;
    struct Record {
        std::uint32_t gen = 0;
        bool live = false;
        bool started = false;
        TweenTarget target;
        std::unique_ptr<TweenDriver> driver;
        float duration = 0.0f;
        double delayLeft = 0.0;
        // Seconds into the current loop.
        double elapsed = 0.0;
        int loops = 1;
        int loopsDone = 0;
        LoopType loopType = LoopType::Restart;
        Ease ease = kDefaultEase;
        bool unscaled = false;
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
    };

    Record* Find(std::uint32_t index, std::uint32_t gen);
    void Step(Record& r, double dt);
    // Writes the final value and runs the completion.
    void Complete(Record& r);
    void Begin(Record& r);
    // Whether the last loop ends at the tween's end (not, for a yoyo, back at its start).
    static bool EndsAtEnd(const Record& r);
    const std::string& NameOf(const Record& r) const;
    void Compact();

    Runtime& rt_;
    // Records never move, so a callback may make tweens while its own record is in use; slots are only
    // reused after a compaction, which runs between advances.
    std::vector<std::unique_ptr<Record>> slots_;
    std::vector<std::uint32_t> free_;
    // Slots of the tweens in the order they were made.
    std::vector<std::uint32_t> order_;
    int passDepth_ = 0;
    bool garbage_ = false;
};

}  // namespace engine
