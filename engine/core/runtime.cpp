#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(Options opts)
    : options(std::move(opts)), random(options.seed), templates(*this), scenes(*this), previous_(g_current) {
    files.assetsRoot = options.assetsRoot;
    files.persistentDataPath = options.dataDir;
    g_current = this;
}

Runtime::~Runtime() {
    shuttingDown_ = true;
    Runtime* saved = g_current;
    g_current = this;
    scenes.UnloadAll();
    // Modules go in the reverse order of their creation, each while the ones made before it still exist and
    // can still be found.
    while (!owners_.empty()) {
        Owned last = std::move(owners_.back());
        owners_.pop_back();
        store_[last.slot] = nullptr;
        if (last.service) std::erase(services_, last.service);
        last.owner.reset();
    }
    services_.clear();
    store_.clear();
    g_current = saved == this ? previous_ : saved;
}

size_t Runtime::NextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Runtime& Runtime::Current() {
    assert(g_current && "Runtime::Current() with no runtime: TryCurrent() where there may be none");
    return *g_current;
}
Runtime* Runtime::TryCurrent() {
    return g_current;
}

void Runtime::LogFailure(const char* what, const std::string& objectName) {
    std::string why = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
    }
    log.Write(LogType::Error, std::string(what) + " of \"" + objectName + "\" failed: " + why);
}

bool Runtime::Boot() {
    for (auto& hook : bootHooks_)
        Guard("before-first-scene hook", "Runtime", [&] { hook(*this); });
    return scenes.LoadScene(SceneManager::kFirstScene);
}

void Runtime::RunPhase(FramePhase phase) {
    // By index: a phase may create a module.
    for (size_t i = 0; i < services_.size(); ++i) {
        RuntimeService* s = services_[i];
        Guard("frame phase", "engine", [&] { s->OnPhase(phase); });
    }
}

namespace {
// Process-wide, so that a component's note can never match lists of another runtime or an older build.
std::uint64_t g_liveEpoch = 0;
}  // namespace

bool Runtime::Listed(const Component& c) const {
    return c.listedBy_ == this && c.listedEpoch_ == liveEpoch_;
}

namespace {

// More joining at once than this (a scene loading, a big tree placed) is cheaper as one rebuild.
constexpr size_t kMaxJoining = 32;

// The objects from the root down to `o`.
void Chain(const GameObject* o, std::vector<const GameObject*>& out) {
    out.clear();
    for (; o; o = o->parent())
        out.push_back(o);
    std::reverse(out.begin(), out.end());
}

template <class List, class T>
std::optional<bool> FirstOf(const List& list, const T* x, const T* y) {
    for (const auto& item : list) {
        if (&*item == x) return true;
        if (&*item == y) return false;
    }
    return std::nullopt;
}

}  // namespace

void Runtime::ComponentWentLive(Component& c) {
    if (Listed(c) || liveDirty_) return;
    if (joining_.size() >= kMaxJoining) {
        liveDirty_ = true;
        return;
    }
    c.listedBy_ = this;
    c.listedEpoch_ = liveEpoch_;
    c.joining_ = true;
    joining_.push_back(&c);
}

void Runtime::ComponentGone(const Component& c) {
    if (c.joining_)
        std::erase(joining_, &c);
    else if (Listed(c))
        liveDirty_ = true;
}

void Runtime::HierarchyChanged(const GameObject& moved) {
    if (liveDirty_) return;
    // What joins has no place yet: only a listed component that moves changes the order.
    moved.Walk(true, [this](const GameObject& o) {
        for (const auto& owned : o.components_)
            if (Listed(*owned) && !owned->joining_) {
                liveDirty_ = true;
                return false;
            }
        return true;
    });
}

// Each joining component goes where a rebuild would put it: by a binary search of each list, comparing
// places in the tree (scene, then the branch where two objects part, then the components of one object).
bool Runtime::Join() {
    std::vector<Component*> joining;
    joining.swap(joining_);
    for (Component* c : joining)
        c->joining_ = false;
    const std::vector<Scene*> loaded = scenes.loadedScenes();
    std::vector<const GameObject*> chain, other;
    bool placed = true;
    // Whether `x` comes before the joining component `c`, whose chain is `chain`.
    const auto before = [&](const Component* x, const Component* c) -> std::optional<bool> {
        Chain(x->gameObject, other);
        if (other[0]->scene_ != chain[0]->scene_) {
            const auto first = FirstOf(loaded, other[0]->scene_, chain[0]->scene_);
            return first;
        }
        size_t d = 0;
        while (d < other.size() && d < chain.size() && other[d] == chain[d])
            ++d;
        if (d == other.size() && d == chain.size()) return FirstOf(chain.back()->components_, x, c);
        // An object's components come before those of everything below it.
        if (d == other.size()) return true;
        if (d == chain.size()) return false;
        const auto& siblings = d == 0 ? chain[0]->scene_->roots_ : chain[d - 1]->children_;
        return FirstOf(siblings, other[d], chain[d]);
    };
    for (Component* c : joining) {
        const GameObject* o = c->gameObject;
        if (!placed || !c->live_ || !o->activeInHierarchy_ || o->destroying_ ||
            std::find(loaded.begin(), loaded.end(), o->scene_) == loaded.end()) {
            // Left out, as a rebuild would leave it.
            c->listedBy_ = nullptr;
            continue;
        }
        Chain(o, chain);
        const auto place = [&](std::vector<Component*>& list) {
            size_t lo = 0, hi = list.size();
            while (lo < hi && placed) {
                const size_t mid = lo + (hi - lo) / 2;
                const std::optional<bool> earlier = before(list[mid], c);
                if (!earlier)
                    placed = false;
                else if (*earlier)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (placed) list.insert(list.begin() + static_cast<std::ptrdiff_t>(lo), c);
        };
        if (!(c->skip_ & Component::kSkipFixedUpdate)) place(live_.fixedUpdate);
        if (!c->started_) place(live_.start);
        if (!(c->skip_ & Component::kSkipUpdate)) place(live_.update);
        if (!(c->skip_ & Component::kSkipLateUpdate)) place(live_.lateUpdate);
    }
    return placed;
}

void Runtime::RefreshLive() {
    // A listed component whose place cannot be found means the lists no longer follow the tree.
    if (!liveDirty_ && !joining_.empty() && !Join()) liveDirty_ = true;
    if (!liveDirty_) return;
    liveDirty_ = false;
    for (Component* c : joining_)
        c->joining_ = false;
    joining_.clear();
    liveEpoch_ = ++g_liveEpoch;
    live_.fixedUpdate.clear();
    live_.start.clear();
    live_.update.clear();
    live_.lateUpdate.clear();
    for (Scene* s : scenes.loadedScenes())
        for (auto& root : s->roots_)
            root->Walk(false, [&](const GameObject& o) {
                if (!o.activeInHierarchy_ || o.destroying_) return true;
                for (auto& owned : o.components_) {
                    Component* c = owned.get();
                    if (!c->live_) continue;
                    c->listedBy_ = this;
                    c->listedEpoch_ = liveEpoch_;
                    if (!(c->skip_ & Component::kSkipFixedUpdate)) live_.fixedUpdate.push_back(c);
                    if (!c->started_) live_.start.push_back(c);
                    if (!(c->skip_ & Component::kSkipUpdate)) live_.update.push_back(c);
                    if (!(c->skip_ & Component::kSkipLateUpdate)) live_.lateUpdate.push_back(c);
                }
                return true;
            });
}

template <class Fn>
void Runtime::ForEachLive(const char* what, std::vector<Component*> LiveLists::*list, unsigned char skipBit,
                          Fn&& call) {
    RefreshLive();
    // Entries this pass need never call again: a base method that marked itself unused, a started
    // component in the Start list.
    const bool startList = list == &LiveLists::start;
    const auto done = [skipBit, startList](const Component* c) {
        return (c->skip_ & skipBit) || (startList && c->started_);
    };
    // Walk a snapshot of what is live now: callbacks may create, move, enable, deactivate or destroy
    // objects. A listed component that comes back to life during the pass waits for the next one, as an
    // unlisted one does.
    std::vector<Component*> snapshot;
    snapshot.swap(scratch_);
    snapshot.clear();
    size_t stale = 0;
    for (Component* c : live_.*list) {
        if (done(c))
            ++stale;
        else if (c->live_)
            snapshot.push_back(c);
    }
    for (Component* c : snapshot) {
        if (!c->live_ || c->destroying_ || c->gameObject->destroying_) continue;
        Guard(what, c->gameObject->name, [&] { call(c); });
        // Once the lists are stale, entries may have been freed; the rebuild sorts them out.
        if (!liveDirty_ && done(c)) ++stale;
    }
    snapshot.swap(scratch_);
    if (stale > 0 && !liveDirty_) std::erase_if(live_.*list, done);
}

void Runtime::Frame(float dt) {
    assert(!inFrame_ && "Runtime::Frame called from inside one of its own frames");
    Runtime* saved = g_current;
    g_current = this;
    if (dt < 0.0f) dt = 0.0f;
    const float cut = std::min(dt, time.maximumDeltaTime);
    const float scaled = cut * time.timeScale;
    time.unscaledDeltaTime = dt;
    time.deltaTime = scaled;
    time.time += scaled;
    time.unscaledTime += dt;
    ++time.frameCount;
    inFrame_ = true;

    RunPhase(FramePhase::Input);

    accumulator_ += scaled;
    const double step = time.fixedDeltaTime;
    // A hair of slack so that 1/30 s frames against 0.02 s steps do not lose a step to rounding.
    while (step > 0.0 && accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        time.inFixedStep = true;
        time.deltaTime = time.fixedDeltaTime;
        ForEachLive("FixedUpdate", &LiveLists::fixedUpdate, Component::kSkipFixedUpdate,
                    [](Component* c) { c->FixedUpdate(); });
        RunPhase(FramePhase::PhysicsStep);
        time.inFixedStep = false;
        time.deltaTime = scaled;
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;

    ForEachLive("Start", &LiveLists::start, 0, [](Component* c) {
        c->started_ = true;
        c->Start();
    });
    ForEachLive("Update", &LiveLists::update, Component::kSkipUpdate, [](Component* c) {
        if (c->started_) c->Update();
    });
    RunPhase(FramePhase::Scheduled);
    RunPhase(FramePhase::Tweens);
    ForEachLive("LateUpdate", &LiveLists::lateUpdate, Component::kSkipLateUpdate, [](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    RunPhase(FramePhase::Render);

    RunPhase(FramePhase::EndOfFrame);
    FlushDestroyed();
    inFrame_ = false;
    scenes.EndOfFrame();
    FlushDestroyed();
    g_current = saved;
}

void Runtime::QueueDestroy(GameObject* obj) {
    if (!obj || obj->destroying_) return;
    obj->Walk(true, [](const GameObject& o) {
        const_cast<GameObject&>(o).destroying_ = true;
        return true;
    });
    destroyObjects_.emplace_back(obj);
}

void Runtime::QueueDestroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    destroyComponents_.emplace_back(c);
}

void Runtime::NotifyComponentStopped(Component& c, bool destroyed) {
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnComponentStopped(c, destroyed);
}

void Runtime::TearDownComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        Guard("OnDisable", c.name(), [&] { c.OnDisable(); });
    }
    if (c.awoken_) {
        c.awoken_ = false;
        Guard("OnDestroy", c.name(), [&] { c.OnDestroy(); });
    }
    NotifyComponentStopped(c, true);
}

void Runtime::TearDown(GameObject& obj) {
    obj.destroying_ = true;
    obj.activeInHierarchy_ = false;
    for (size_t i = 0; i < obj.components_.size(); ++i)
        TearDownComponent(*obj.components_[i]);
    for (size_t i = 0; i < obj.children_.size(); ++i)
        TearDown(*obj.children_[i]);
}

void Runtime::FlushDestroyed() {
    // OnDestroy may destroy more; go until the queues are empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : components) {
            Component* c = h.get();
            if (!c) continue;
            TearDownComponent(*c);
            if (!h) continue;
            auto& list = c->gameObject->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objects) {
            GameObject* o = h.get();
            if (!o) continue;
            TearDown(*o);
            if (!h) continue;
            // Dropping the owner frees the subtree; its handles read null from here on.
            std::unique_ptr<GameObject> owned = o->ReleaseFromParent();
            owned.reset();
        }
    }
}

}  // namespace engine
