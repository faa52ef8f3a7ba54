/*
 * Runs coroutine routines and delayed calls for components, driven by two frame phases. A started
 * routine is resumed at once; its waits come back through Park, which stamps them with time, frame
 * and a sequence number, and a later pass resumes those that are due. tasks_ and calls_ own the
 * records while owned_ keeps raw pointers per component, so ending a record unlinks it first and
 * Compact frees it once no pass is under way. Waits and calls draw from one sequence counter,
 * which gives them a common order and lets a pass leave out whatever is added while it runs.
 */
#include "engine/routine/routines.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace engine {

namespace {

// Frame times are floats summed into a double; without some slack a 0.1 s wait at 0.02 s frames would
// take six frames instead of five.
constexpr double kTimeSlack = 1e-5;

bool OwnerActive(const Component* c) {
    return c && c->gameObject && c->gameObject->activeInHierarchy();
}

// Like frame callbacks, routines and calls of an object that is being destroyed wait for its removal.
bool OwnerLeaving(const Component* c) {
    // Dereferences `c` unchecked, so callers first rule out a null owner, through OwnerActive or a
    // test of their own.
    return c->gameObject && c->gameObject->isDestroying();
}

const std::string& OwnerName(const Handle<Component>& owner) {
    static const std::string gone = "(destroyed)";
    const Component* c = owner.get();
    return c ? c->name() : gone;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Routines::Routines(Runtime& rt) : rt_(rt) {}

Routines::~Routines() {
    // Destroying a frame runs its locals' destructors, which must not find a half-dead service.
    auto tasks = std::move(tasks_);
    // Emptied before any frame is destroyed, so a local's destructor that stops or queries a
    // routine finds no record.
    tasks_.clear();
    owned_.clear();
    for (auto& t : tasks)
        if (t->root) std::exchange(t->root, {}).destroy();
    calls_.clear();
}

// The body runs up to its first wait before this returns, so the returned id may belong to a
// routine that has already ended.
RoutineId Routines::Start(Component* owner, Routine routine) {
    if (!routine) return 0;
    if (!owner) {
        rt_.log.Write(LogType::Warning, "StartRoutine without a component");
        return 0;
    }
    if (rt_.shuttingDown()) return 0;
    if (!OwnerActive(owner)) {
        rt_.log.Write(LogType::Warning,
                      "StartRoutine on \"" + owner->name() + "\", whose object is not active: not started");
        return 0;
    }
    // Held by pointer so that the record keeps its address when tasks_ grows; the promise, owned_
    // and the pass lists all point at it.
    auto made = std::make_unique<RoutineTask>();
    RoutineTask& t = *made;
    t.service = this;
    t.id = nextId_++;
    t.owner = owner;
    t.ownerKey = owner;
    t.root = routine.Release();
    t.root.promise().task = &t;
    t.leaf = t.root;
    tasks_.push_back(std::move(made));
    owned_[owner].tasks.push_back(&t);
    const RoutineId id = t.id;
    Resume(t);
    return id;
}

// An id that belongs to another component is refused. For a routine that is executing right now
// the result is true although its frame lives on until the body gives control back; a second Stop
// then returns false.
bool Routines::Stop(Component* owner, RoutineId id) {
    RoutineTask* t = FindTask(id);
    if (!t || t->ownerKey != owner) return false;
    Finish(*t);
    return true;
}

void Routines::StopAll(Component* owner) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return;
    // Finish edits the list.
    const std::vector<RoutineTask*> list = it->second.tasks;
    // The last Finish may erase the whole map entry, so `it` is not used after the copy.
    for (RoutineTask* t : list)
        Finish(*t);
}

bool Routines::IsRunning(RoutineId id) const {
    return FindTask(id) != nullptr;
}

std::size_t Routines::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->root && !t->stopped; }));
}

// Ended records stay in tasks_ until Compact, so a matching id alone is not enough: one without a
// root, or already marked stopped, counts as not found.
RoutineTask* Routines::FindTask(RoutineId id) const {
    if (id == 0) return nullptr;
    for (auto& t : tasks_)
        if (t->id == id) return t->root && !t->stopped ? t.get() : nullptr;
    return nullptr;
}

// Reached from inside Resume, while the body is still running. It accepts a routine already marked
// stopped as well; Resume ends that one as soon as control returns.
void Routines::Park(RoutineTask& t, std::coroutine_handle<> leaf, detail::Wait wait) {
    t.leaf = leaf;
    // Field by field: most waits carry neither a condition nor an operation, and this runs per resume.
    t.wait.kind = wait.kind;
    t.wait.seconds = wait.seconds;
    if (wait.condition) t.wait.condition = std::move(wait.condition);
    if (wait.op) t.wait.op = std::move(wait.op);
    // Both clocks are kept because Seconds waits are measured in scaled time and Realtime waits in
    // unscaled time.
    t.since = rt_.time.time;
    t.realSince = rt_.time.unscaledTime;
    t.frame = rt_.time.frameCount;
    // A fresh number per wait marks older entries in a pass's list as stale and keeps this wait
    // out of the pass under way. With a limit of 10, a wait parked during the pass gets 10 or more
    // and is skipped.
    t.seq = nextSeq_++;
    t.parked = true;
}

// Hands control to the innermost body until it parks again or the root ends. `running` is set
// meanwhile, so a Finish from inside the body only marks the routine and the executing frame is
// not destroyed; the check after the resume completes it.
void Routines::Resume(RoutineTask& t) {
    t.parked = false;
    // Park overwrites these two only when the new wait brings its own, so leftovers must be
    // dropped before the body runs.
    if (t.wait.condition) t.wait.condition = nullptr;
    if (t.wait.op) t.wait.op.reset();
    std::coroutine_handle<> leaf = std::exchange(t.leaf, {});
    t.running = true;
    leaf.resume();
    t.running = false;
    if (t.stopped || t.root.done()) Finish(t);
}

// Works in two stages: while the body runs it only sets `stopped`, and Resume calls again
// afterwards. Once the root is taken, further calls do nothing.
void Routines::Finish(RoutineTask& t) {
    t.stopped = true;
    if (t.running || !t.root) return;
    // Taken out before the frame is destroyed, so destructors in it that stop this routine again
    // find it already ended.
    Routine::Handle root = std::exchange(t.root, {});
    // The promise lives in the frame, so the exception is copied out before destroy. A routine
    // stopped in the middle of a wait is not done and has no error to report.
    const std::exception_ptr error = root.done() ? root.promise().error : nullptr;
    t.parked = false;
    t.wait = {};
    t.leaf = {};
    // Looked up by the raw key, since the handle may no longer yield a component.
    if (auto it = owned_.find(t.ownerKey); it != owned_.end()) {
        EraseValue(it->second.tasks, &t);
        if (it->second.tasks.empty() && it->second.calls.empty()) owned_.erase(it);
    }
    garbage_ = true;
    root.destroy();
    // Rethrown inside Guard to be reported under the owner's name, and only after the bookkeeping
    // is complete.
    if (error) rt_.Guard("routine", OwnerName(t.owner), [&] { std::rethrow_exception(error); });
}

// Unlike Start, this accepts an owner whose object is inactive. Ids come from the same counter as
// routine ids, so one number never names both a routine and a call.
InvokeId Routines::Schedule(Component* owner, std::string method, std::function<void()> fn, float delay,
                            float period) {
    if (!owner) {
        rt_.log.Write(LogType::Warning, "Invoke without a component");
        return 0;
    }
    if (rt_.shuttingDown()) return 0;
    auto made = std::make_unique<Call>();
    Call& c = *made;
    c.id = nextId_++;
    c.owner = owner;
    c.ownerKey = owner;
    c.method = std::move(method);
    c.fn = std::move(fn);
    // A negative delay counts as 0. Scheduled at 2.0 with a delay of 0.5, the call is due at 2.5.
    c.due = rt_.time.time + std::max(0.0f, delay);
    c.period = period;
    c.frame = rt_.time.frameCount;
    c.seq = nextSeq_++;
    calls_.push_back(std::move(made));
    owned_[owner].calls.push_back(&c);
    return c.id;
}

bool Routines::Cancel(Component* owner, InvokeId id) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return false;
    for (Call* c : it->second.calls)
        if (c->id == id) {
            // Forget edits the list being walked, so the loop must end right here.
            Forget(*c);
            return true;
        }
    return false;
}

// The function forms of Invoke store an empty name, so their calls are matched here only when
// `method` is empty too.
void Routines::CancelAll(Component* owner, const std::string& method) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return;
    const std::vector<Call*> list = it->second.calls;
    for (Call* c : list)
        if (method.empty() || c->method == method) Forget(*c);
}

bool Routines::IsScheduled(const Component* owner, const std::string& method) const {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return false;
    return std::any_of(it->second.calls.begin(), it->second.calls.end(),
                       [&](const Call* c) { return method.empty() || c->method == method; });
}

// Marks and unlinks, but leaves the record and its `fn` in place until Compact, because the call
// may be forgetting itself while that function executes.
void Routines::Forget(Call& c) {
    if (c.dead) return;
    c.dead = true;
    garbage_ = true;
    if (auto it = owned_.find(c.ownerKey); it != owned_.end()) {
        EraseValue(it->second.calls, &c);
        if (it->second.tasks.empty() && it->second.calls.empty()) owned_.erase(it);
    }
}

void Routines::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Scheduled)
        RunScheduled();
    else if (phase == FramePhase::EndOfFrame)
        RunEndOfFrame();
}

// Routines end in either case, calls only on destruction. Both lists are copied up front because
// the first Finish may already erase the entry.
void Routines::OnComponentStopped(Component& c, bool destroyed) {
    auto it = owned_.find(&c);
    if (it == owned_.end()) return;
    const std::vector<RoutineTask*> tasks = it->second.tasks;
    const std::vector<Call*> calls = destroyed ? it->second.calls : std::vector<Call*>{};
    for (RoutineTask* t : tasks)
        Finish(*t);
    for (Call* call : calls)
        Forget(*call);
}

bool Routines::IsDue(RoutineTask& t, double now) {
    const detail::Wait& w = t.wait;
    switch (w.kind) {
        case detail::WaitKind::Seconds:
            // With a wait begun at 1.0 for 0.5 seconds, this holds from 1.49999 on.
            return now + kTimeSlack >= t.since + w.seconds;
        case detail::WaitKind::Realtime:
            return rt_.time.unscaledTime + kTimeSlack >= t.realSince + w.seconds;
        case detail::WaitKind::NextFrame:
            return true;
        case detail::WaitKind::EndOfFrame:
            return false;
        case detail::WaitKind::Async:
            return !w.op || w.op->isDone;
        case detail::WaitKind::Until:
        // Conditions are asked during the scan, before the pass resumes any routine it collected.
        case detail::WaitKind::While: {
            if (!w.condition) return true;
            bool holds = false;
            // Copy: the condition may stop this very routine, which clears its wait.
            const std::function<bool()> condition = w.condition;
            const bool ok = rt_.Guard("routine condition", OwnerName(t.owner), [&] { holds = condition(); });
            // A condition that fails ends its routine; otherwise it would be asked, and fail,
            // again every frame.
            if (!ok) {
                Finish(t);
                return false;
            }
            // The condition may have stopped or resumed this routine itself, and then its answer
            // no longer applies.
            if (t.stopped || !t.parked) return false;
            return w.kind == detail::WaitKind::Until ? holds : !holds;
        }
    }
    return false;
}

// Works in two steps: collect and sort what is due, then run it. Code run in the second step can
// stop, cancel or reschedule later entries, so each one is checked again just before its turn.
void Routines::RunScheduled() {
    ++passDepth_;
    const double now = rt_.time.time;
    const long frame = rt_.time.frameCount;
    // Whatever is parked or scheduled from here on waits for a later pass.
    const std::uint64_t limit = nextSeq_;
    // Borrows the buffer of due_ to save an allocation. A nested pass finds due_ empty and fills a
    // list of its own instead of clearing this one.
    std::vector<Due> list;
    list.swap(due_);
    list.clear();
    // By index: a condition may start routines.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        // The frame test holds back a wait that began in this frame, even one of zero seconds.
        if (!t->parked || t->stopped || t->frame >= frame || t->seq >= limit) continue;
        if (!IsDue(*t, now)) continue;
        // Entries sort by the moment they fell due. At 5.0, a 0.9 second wait begun at 4.0 gets
        // 4.9, a call due at 4.95 follows, then a next-frame wait parked at 4.98, and a fulfilled
        // condition gets 5.0. Realtime waits also use `now`, as their own clock cannot be compared
        // with scaled time.
        double key = now;
        if (t->wait.kind == detail::WaitKind::Seconds)
            key = t->since + std::max(0.0, t->wait.seconds);
        else if (t->wait.kind == detail::WaitKind::NextFrame)
            key = t->since;
        list.push_back({key, t->seq, t, nullptr});
    }
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        Call* c = calls_[i].get();
        if (c->dead || c->frame >= frame || c->seq >= limit || now + kTimeSlack < c->due) continue;
        list.push_back({c->due, c->seq, nullptr, c});
    }
    const auto earlier = [](const Due& a, const Due& b) {
        return a.key != b.key ? a.key < b.key : a.seq < b.seq;
    };
    // Routines that wait alike frame after frame come out of the scan in order already.
    if (!std::is_sorted(list.begin(), list.end(), earlier)) std::sort(list.begin(), list.end(), earlier);

    for (const Due& d : list) {
        if (d.call) {
            if (!d.call->dead && d.call->seq == d.seq) RunCall(*d.call);
            continue;
        }
        RoutineTask& t = *d.task;
        // A different sequence number means the routine has been resumed and has parked again
        // since the scan.
        if (!t.parked || t.stopped || t.seq != d.seq) continue;
        if (!OwnerActive(t.owner.get())) {
            Finish(t);
            continue;
        }
        // Stays parked with its stamps unchanged, so later passes consider it again.
        if (OwnerLeaving(t.owner.get())) continue;
        Resume(t);
    }
    list.clear();
    due_.swap(list);
    // Only the outermost pass may free records, since the lists of outer passes still hold raw
    // pointers to them.
    if (--passDepth_ == 0 && garbage_) Compact();
}

void Routines::RunCall(Call& c) {
    Component* owner = c.owner.get();
    if (!owner) {
        Forget(c);
        return;
    }
    if (OwnerLeaving(owner)) return;
    // Rescheduled, or forgotten, before it runs: the call may cancel itself or ask IsInvoking.
    if (c.period >= 0.0) {
        // Advances from the old due time, not from now, so late frames cause no drift. With a
        // period of 0.1, due at 1.0 and frames at 1.0, 1.25 and 1.5, it runs once in each and
        // `due` becomes 1.1, 1.2, 1.3. A period of 0 leaves `due` as it is and runs every frame.
        c.due += c.period;
        c.frame = rt_.time.frameCount;
        c.seq = nextSeq_++;
    } else {
        Forget(c);
    }
    // The record outlives this pass, so `c.fn` stays valid even if the call cancels itself.
    if (c.fn) {
        rt_.Guard("Invoke", owner->name(), c.fn);
        return;
    }
    bool found = false;
    rt_.Guard("Invoke", owner->name(), [&] { found = owner->ReceiveMessage(c.method); });
    if (!found)
        rt_.log.Write(LogType::Warning,
                      "Invoke: \"" + owner->name() + "\" has no method \"" + c.method + "\"");
}

// Has no frame test, unlike RunScheduled, so a wait begun earlier in this frame resumes at its
// end. The list is fixed before the first resume, so a body that awaits the end of frame again is
// left for a later pass.
void Routines::RunEndOfFrame() {
    ++passDepth_;
    const std::uint64_t limit = nextSeq_;
    std::vector<RoutineTask*> list;
    for (auto& t : tasks_)
        if (t->parked && !t->stopped && t->seq < limit && t->wait.kind == detail::WaitKind::EndOfFrame)
            list.push_back(t.get());
    std::sort(list.begin(), list.end(),
              [](const RoutineTask* a, const RoutineTask* b) { return a->seq < b->seq; });
    for (RoutineTask* t : list) {
        if (!t->parked || t->stopped || t->wait.kind != detail::WaitKind::EndOfFrame) continue;
        if (!OwnerActive(t->owner.get())) {
            Finish(*t);
            continue;
        }
        if (OwnerLeaving(t->owner.get())) continue;
        Resume(*t);
    }
    if (--passDepth_ == 0 && garbage_) Compact();
}

void Routines::Compact() {
    // Cleared first: freeing a call destroys what its function captured, and a Forget made from
    // there must be able to set the flag again.
    garbage_ = false;
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return !t->root && !t->running; });
    std::erase_if(calls_, [](const std::unique_ptr<Call>& c) { return c->dead; });
}

// The API game code calls.

RoutineId StartRoutine(Component* owner, Routine routine) {
    // The service is reached through the owner, so null has to be refused here, ahead of the same
    // check in Start.
    if (!owner) {
        Log::Warning("StartRoutine without a component");
        return 0;
    }
    return owner->runtime().Get<Routines>().Start(owner, std::move(routine));
}

bool StopRoutine(Component* owner, RoutineId id) {
    return owner && owner->runtime().Get<Routines>().Stop(owner, id);
}

void StopAllRoutines(Component* owner) {
    if (owner) owner->runtime().Get<Routines>().StopAll(owner);
}

namespace {
InvokeId ScheduleOn(Component* owner, std::string method, std::function<void()> fn, float delay,
                    float period) {
    if (!owner) {
        Log::Warning("Invoke without a component");
        return 0;
    }
    return owner->runtime().Get<Routines>().Schedule(owner, std::move(method), std::move(fn), delay, period);
}

// Schedule reads a negative period as one-shot, so it must not get through: -2 becomes 0 and runs
// every frame instead of once. NaN fails the comparison and becomes 0 as well. A null owner is
// tolerated because this is evaluated before ScheduleOn refuses it.
float RepeatPeriod(Component* owner, float period) {
    if (period > 0.0f) return period;
    Log::Warning("InvokeRepeating on \"" + (owner ? owner->name() : std::string("?")) +
                 "\" with a period that is not positive: runs every frame");
    return 0.0f;
}
}  // namespace

InvokeId Invoke(Component* owner, std::function<void()> fn, float delay) {
    return ScheduleOn(owner, "", std::move(fn), delay, -1.0f);
}

InvokeId Invoke(Component* owner, const std::string& method, float delay) {
    // Without a function, RunCall sends `method` to the component as a message.
    return ScheduleOn(owner, method, nullptr, delay, -1.0f);
}

InvokeId InvokeRepeating(Component* owner, std::function<void()> fn, float delay, float period) {
    return ScheduleOn(owner, "", std::move(fn), delay, RepeatPeriod(owner, period));
}

InvokeId InvokeRepeating(Component* owner, const std::string& method, float delay, float period) {
    return ScheduleOn(owner, method, nullptr, delay, RepeatPeriod(owner, period));
}

void CancelInvoke(Component* owner) {
    if (owner) owner->runtime().Get<Routines>().CancelAll(owner);
}

void CancelInvoke(Component* owner, const std::string& method) {
    // An empty `method` cancels every call of the owner, just like the overload without a name.
    if (owner) owner->runtime().Get<Routines>().CancelAll(owner, method);
}

bool CancelInvoke(Component* owner, InvokeId id) {
    return owner && owner->runtime().Get<Routines>().Cancel(owner, id);
}

bool IsInvoking(Component* owner) {
    return owner && owner->runtime().Get<Routines>().IsScheduled(owner);
}

bool IsInvoking(Component* owner, const std::string& method) {
    return owner && owner->runtime().Get<Routines>().IsScheduled(owner, method);
}

}  // namespace engine
