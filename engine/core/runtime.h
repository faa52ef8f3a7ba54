#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"

namespace engine {

class Component;
class GameObject;

// The steps of one frame in which engine modules (input, physics, routines, tweens, rendering) take part.
enum class FramePhase { Input, PhysicsStep, Scheduled, Tweens, Render, EndOfFrame };

// An engine module that lives in the runtime and takes part in the frame. Created on first access through
// Runtime::Get<T>(), destroyed with the runtime in the reverse order of creation.
class RuntimeService {
  public:
    virtual ~RuntimeService() = default;
    virtual void OnPhase(FramePhase /*phase*/) {}
    // A component's object was deactivated (its routines stop) or the component is going away.
    virtual void OnComponentStopped(Component& /*c*/, bool /*destroyed*/) {}
};

// Everything of one run: scenes, time, random numbers, the log, files, templates, the engine modules and the
// game's singletons. One runtime is current at a time; tests make a fresh one each.
class Runtime {
  public:
    struct Options {
        std::filesystem::path assetsRoot;
        std::filesystem::path dataDir;
        std::uint64_t seed = 1;
        bool headless = true;
    };

    explicit Runtime(Options options);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    static Runtime& Current();
    static Runtime* TryCurrent();

    const Options options;
    Time time;
    Random random;
    Log log;
    Files files;
    Templates templates;
    SceneManager scenes;

    // One frame in the order of docs/engine.md; `dt` is the unscaled frame time.
    void Frame(float dt);
    // Runs the before-first-scene hooks, then loads the scene "Boot".
    bool Boot();
    void AddBeforeFirstSceneHook(std::function<void(Runtime&)> hook) {
        bootHooks_.push_back(std::move(hook));
    }

    // A module or singleton stored in this runtime, made on first use with T(Runtime&) or T().
    template <class T>
    T& Get() {
        if (void* found = Stored(Slot<T>())) return *static_cast<T*>(found);
        return Emplace<T>();
    }
    template <class T>
    T* Find() const {
        return static_cast<T*>(Stored(Slot<T>()));
    }
    // Runs `fn`; an exception is caught, logged with `what` and the object's name, and false returned.
    template <class Fn>
    bool Guard(const char* what, const std::string& objectName, Fn&& fn) {
        try {
            fn();
            return true;
        } catch (...) {
            LogFailure(what, objectName);
            return false;
        }
    }
    // Logs the exception being handled.
    void LogFailure(const char* what, const std::string& objectName);

    // Objects waiting for removal at the end of this frame.
    void QueueDestroy(GameObject* obj);
    void QueueDestroy(Component* c);
    // Some object or component is waiting for removal: until then isDestroying() is false everywhere.
    bool destroyPending() const { return !destroyObjects_.empty() || !destroyComponents_.empty(); }
    void NotifyComponentStopped(Component& c, bool destroyed);
    // Removes queued objects now (end of frame; tests may call it too).
    void FlushDestroyed();
    // Runs OnDisable and OnDestroy over a subtree that is going away now (destroy, scene unload, shutdown).
    void TearDown(GameObject& obj);
    bool shuttingDown() const { return shuttingDown_; }

    // The live lists (the components each frame pass calls, in hierarchy order) are kept between passes.
    // A component that goes live takes its place in them before the next pass; they are rebuilt from the
    // scene tree only when listed components move in the tree (`moved` is about to move or join it) or a
    // listed one is freed. A component that leaves the live set stays listed and is skipped, so that it can
    // come back without a rebuild while the order still holds.
    void HierarchyChanged(const GameObject& moved);
    void ComponentWentLive(Component& c);
    void ComponentGone(const Component& c);
    // Inside Frame(): callbacks are under way.
    bool inFrame() const { return inFrame_; }

  private:
    template <class T>
    T& Emplace() {
        std::shared_ptr<T> obj;
        if constexpr (std::is_constructible_v<T, Runtime&>)
            obj = std::make_shared<T>(*this);
        else
            obj = std::make_shared<T>();
        T* raw = obj.get();
        const size_t slot = Slot<T>();
        if (store_.size() <= slot) store_.resize(slot + 1, nullptr);
        store_[slot] = raw;
        RuntimeService* service = nullptr;
        if constexpr (std::is_base_of_v<RuntimeService, T>) service = raw;
        owners_.push_back(Owned{slot, obj, service});
        if (service) services_.push_back(service);
        return *raw;
    }
    // Components live at the last rebuild, each in the lists of the passes it takes part in.
    struct LiveLists {
        std::vector<Component*> fixedUpdate, start, update, lateUpdate;
    };
    void RunPhase(FramePhase phase);
    bool Listed(const Component& c) const;
    void RefreshLive();
    // Puts the joining components in their places; false when the lists must be rebuilt instead.
    bool Join();
    template <class Fn>
    void ForEachLive(const char* what, std::vector<Component*> LiveLists::*list, unsigned char skipBit,
                     Fn&& call);
    void TearDownComponent(Component& c);

    // Each stored type has a process-wide slot, given on first use: modules are looked up every frame, and
    // a lookup is an index, not a hash of the type's name.
    static size_t NextSlot();
    template <class T>
    static size_t Slot() {
        static const size_t slot = NextSlot();
        return slot;
    }
    void* Stored(size_t slot) const { return slot < store_.size() ? store_[slot] : nullptr; }

    // Lookup by slot; `owners_` owns, in the order of creation.
    std::vector<void*> store_;
    struct Owned {
        size_t slot;
        std::shared_ptr<void> owner;
        RuntimeService* service;
    };
    std::vector<Owned> owners_;
    std::vector<RuntimeService*> services_;
    std::vector<std::function<void(Runtime&)>> bootHooks_;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    LiveLists live_;
    std::vector<Component*> joining_;
    std::uint64_t liveEpoch_ = 0;
    bool liveDirty_ = true;
    std::vector<Component*> scratch_;
    double accumulator_ = 0.0;
    Runtime* previous_ = nullptr;
    bool shuttingDown_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
