#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/runtime.h"
#include "engine/routine/routine.h"

namespace engine {

class Component;
class Routines;

// Value ids; 0 is none. An id is never reused within a run.
using RoutineId = std::uint64_t;
using InvokeId = std::uint64_t;

// One started routine: the outermost coroutine frame and what its innermost body waits for.
struct RoutineTask {
    Routines* service = nullptr;
    RoutineId id = 0;
    Handle<Component> owner;
    const Component* ownerKey = nullptr;
    Routine::Handle root;
    // The body to resume: the root, or a routine it awaits.
    std::coroutine_handle<> leaf;
    detail::Wait wait;
    // Scaled time and frame at which the current wait began, and the order it was parked in.
    double since = 0.0;
    double realSince = 0.0;
    long frame = 0;
    std::uint64_t seq = 0;
    bool parked = false;
    bool running = false;
    bool stopped = false;
};

// Timed routines and scheduled calls of components.
//
// Routines: StartRoutine runs the body at once up to its first wait. A routine stops for good when its
// component's object is deactivated or the component is destroyed, when StopRoutine or StopAllRoutines is
// called, or when its body ends or throws (the exception is logged with the object's name). A routine
// that stops itself, or whose body deactivates its own object, runs on to its next wait and ends there.
//
// Scheduled calls: Invoke runs a call once after `delay` scaled seconds, InvokeRepeating then every
// `period` seconds. A call scheduled in a frame runs in a later frame, even with a delay of 0. Calls keep
// running while the component's object is inactive and are dropped when the component is destroyed. A
// repeating call runs at most once per frame; when frames are longer than its period it catches up one
// call per frame.
//
// Both run in the Scheduled phase, after every Update, in the order they became due (ties in the order
// they were scheduled); end-of-frame waits resume in the EndOfFrame phase, in the order they were awaited.
// Disabling a component does not hold its routines or calls back; while its object is being destroyed
// (between Destroy and the removal at the end of the frame) both are held back, as its Update is.
class Routines final : public RuntimeService {
  public:
    explicit Routines(Runtime& rt);
    ~Routines() override;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Returns 0, with a warning, when `owner` is null or its object is not active.
    RoutineId Start(Component* owner, Routine routine);
    // Stops one routine of `owner`; false if it is not running.
    bool Stop(Component* owner, RoutineId id);
    void StopAll(Component* owner);
    bool IsRunning(RoutineId id) const;
    // Routines not yet ended.
    std::size_t runningCount() const;

    // `method` names the call for CancelInvoke and IsInvoking; a named call with no `fn` runs the
    // component's message of that name. A `period` below 0 makes a one-shot call.
    InvokeId Schedule(Component* owner, std::string method, std::function<void()> fn, float delay,
                      float period);
    bool Cancel(Component* owner, InvokeId id);
    // Cancels the calls of `owner` named `method`, or all of them when `method` is empty.
    void CancelAll(Component* owner, const std::string& method = "");
    bool IsScheduled(const Component* owner, const std::string& method = "") const;

    void OnPhase(FramePhase phase) override;
    void OnComponentStopped(Component& c, bool destroyed) override;

    // Called by a routine body's wait.
    void Park(RoutineTask& task, std::coroutine_handle<> leaf, detail::Wait wait);

  private:
    struct Call {
        InvokeId id = 0;
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        std::string method;
        std::function<void()> fn;
        double due = 0.0;
        double period = -1.0;
        long frame = 0;
        std::uint64_t seq = 0;
        bool dead = false;
    };
    // A routine or a call that is due in this pass.
    struct Due {
        double key;
        std::uint64_t seq;
        RoutineTask* task;
        Call* call;
    };
    struct Owned {
        std::vector<RoutineTask*> tasks;
        std::vector<Call*> calls;
    };

    void RunScheduled();
    void RunEndOfFrame();
    bool IsDue(RoutineTask& t, double now);
    void Resume(RoutineTask& t);
    void RunCall(Call& c);
    // Ends a routine: its coroutine frames are destroyed now, or when its body next waits if it is running.
    void Finish(RoutineTask& t);
    void Forget(Call& c);
    void Compact();
    RoutineTask* FindTask(RoutineId id) const;

    Runtime& rt_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<Call>> calls_;
    std::unordered_map<const Component*, Owned> owned_;
    std::vector<Due> due_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    // Passes under way; records are only freed when none is.
    int passDepth_ = 0;
    bool garbage_ = false;
};

// The API game code calls, on the runtime of `owner`.
RoutineId StartRoutine(Component* owner, Routine routine);
bool StopRoutine(Component* owner, RoutineId id);
void StopAllRoutines(Component* owner);

InvokeId Invoke(Component* owner, std::function<void()> fn, float delay);
// Runs the component's message `method` (Component::RegisterMessage).
InvokeId Invoke(Component* owner, const std::string& method, float delay);
InvokeId InvokeRepeating(Component* owner, std::function<void()> fn, float delay, float period);
InvokeId InvokeRepeating(Component* owner, const std::string& method, float delay, float period);
void CancelInvoke(Component* owner);
void CancelInvoke(Component* owner, const std::string& method);
bool CancelInvoke(Component* owner, InvokeId id);
bool IsInvoking(Component* owner);
bool IsInvoking(Component* owner, const std::string& method);

}  // namespace engine
