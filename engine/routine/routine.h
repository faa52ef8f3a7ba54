#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct AsyncOperation;
struct RoutineTask;

// What a routine body can wait for. Every wait except the end of the frame lasts at least until a later
// frame: its routine resumes in the Scheduled phase of the first later frame in which it is due, in the
// order the waits became due. A wait for 0 seconds (or less) is therefore the same as NextFrame.

// Scaled seconds: time stands still while timeScale is 0.
struct WaitForSeconds {
    float seconds = 0.0f;
};
// Unscaled seconds.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
// The Scheduled phase of the next frame, wherever in this frame it was awaited.
struct NextFrame {};
// The end of this frame, after rendering and before destroyed objects are removed. Awaited during the end
// of a frame, it means the end of the next one.
struct WaitForEndOfFrame {};
// Goes on at once if the condition already holds; otherwise it is tested once per frame, in the Scheduled
// phase, from the next frame on. An empty condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};
// Awaiting a std::shared_ptr<AsyncOperation> waits until the operation is done (at once if it already
// is, or if the pointer is null). Awaiting another Routine runs it inside this one to its end; an exception
// escaping it comes out of the co_await.

namespace detail {

enum class WaitKind : unsigned char { Seconds, Realtime, NextFrame, EndOfFrame, Until, While, Async };

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> op;
};

struct WaitAwaiter {
    Wait wait;
    RoutineTask* task = nullptr;
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> leaf);
    void await_resume() const noexcept {}
};

}  // namespace detail

// The return type of a routine body: `engine::Routine Blink() { ...; co_await WaitForSeconds{0.1f}; }`.
// Calling the function makes a suspended routine; StartRoutine runs it. A routine that is never started
// is destroyed with its Routine value without having run. Write bodies as member functions or free
// functions and take parameters by value: the frame keeps its parameters, but not what a reference
// parameter or a lambda's capture points to.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        RoutineTask* task = nullptr;
        ChildAwaiter(Handle h, RoutineTask* t) : child(h), task(t) {}
        ChildAwaiter(const ChildAwaiter&) = delete;
        ChildAwaiter& operator=(const ChildAwaiter&) = delete;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const;
    };

    struct promise_type {
        // The started routine this body runs in (its own, or the one of the routine awaiting it).
        RoutineTask* task = nullptr;
        // The awaiting routine, resumed when this body ends.
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        detail::WaitAwaiter Waiting(detail::WaitKind kind, double seconds = 0.0,
                                    std::function<bool()> condition = nullptr,
                                    std::shared_ptr<AsyncOperation> op = nullptr) const {
            detail::WaitAwaiter a;
            a.wait.kind = kind;
            a.wait.seconds = seconds;
            a.wait.condition = std::move(condition);
            a.wait.op = std::move(op);
            a.task = task;
            return a;
        }

        detail::WaitAwaiter await_transform(WaitForSeconds w) {
            return Waiting(detail::WaitKind::Seconds, w.seconds);
        }
        detail::WaitAwaiter await_transform(WaitForSecondsRealtime w) {
            return Waiting(detail::WaitKind::Realtime, w.seconds);
        }
        detail::WaitAwaiter await_transform(NextFrame) { return Waiting(detail::WaitKind::NextFrame); }
        detail::WaitAwaiter await_transform(WaitForEndOfFrame) {
            return Waiting(detail::WaitKind::EndOfFrame);
        }
        detail::WaitAwaiter await_transform(WaitUntil w) {
            return Waiting(detail::WaitKind::Until, 0.0, std::move(w.condition));
        }
        detail::WaitAwaiter await_transform(WaitWhile w) {
            return Waiting(detail::WaitKind::While, 0.0, std::move(w.condition));
        }
        detail::WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op) {
            return Waiting(detail::WaitKind::Async, 0.0, nullptr, std::move(op));
        }
        ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter(child.Release(), task); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Gives up the coroutine frame to whoever runs it.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
