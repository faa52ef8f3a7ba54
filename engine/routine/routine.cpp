/*
 * Passes control between coroutine bodies: a wait that is not yet due is parked with the task's
 * service, while awaiting a child jumps into it and its end jumps back to the parent.
 */
#include "engine/routine/routine.h"

#include <cassert>

#include "engine/core/scene_manager.h"
#include "engine/routine/routines.h"

namespace engine {

namespace detail {

bool WaitAwaiter::await_ready() const {
    switch (wait.kind) {
        case WaitKind::Until:
            return !wait.condition || wait.condition();
        case WaitKind::While:
            return !wait.condition || !wait.condition();
        case WaitKind::Async:
            return !wait.op || wait.op->isDone;
        default:
            return false;
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> leaf) {
    assert(task && "a routine body runs only once started with StartRoutine");
    task->service->Park(*task, leaf, std::move(wait));
}

}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested body hands control straight back to the routine awaiting it.
    std::coroutine_handle<> next = h.promise().continuation;
    // An outermost body has no continuation; the no-op handle returns control to whoever resumed
    // it.
    return next ? next : std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    // Set before the child first runs, because its own waits copy the task from its promise.
    child.promise().task = task;
    child.promise().continuation = parent;
    return child;
}

void Routine::ChildAwaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

}  // namespace engine
