#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/handle.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Collider;

// The base of every behaviour. Lifecycle (see docs/engine.md): Awake once when the object first
// becomes active, OnEnable/OnDisable with activation and `enabled`, Start once before the first Update,
// OnDestroy when destroyed or when its scene unloads. Inactive objects and disabled components get no frame
// callbacks.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    LifeToken life;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // True when enabled and the object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    Runtime& runtime() const;
    // Destroy() was called on this component or its object; it goes at the end of the frame.
    bool isDestroying() const;
    // The object's name, for log lines.
    const std::string& name() const;

    // Methods that animation events and SendMessage can call by name.
    void RegisterMessage(const std::string& method, std::function<void()> fn) {
        messages_[method] = std::move(fn);
    }
    // Runs the named method if this component registered it; returns whether it did.
    bool ReceiveMessage(const std::string& method);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base Update, FixedUpdate and LateUpdate mark themselves unused, so that the frame skips components
    // that do not override them.
    virtual void Update() { skip_ |= kSkipUpdate; }
    virtual void FixedUpdate() { skip_ |= kSkipFixedUpdate; }
    virtual void LateUpdate() { skip_ |= kSkipLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // False once the base OnTriggerStay has run: this component's class does not take it.
    bool takesTriggerStay() const { return !(skip_ & kSkipTriggerStay); }

    // Likewise: the physics module stops calling a trigger callback that is not overridden.
    virtual void OnTriggerEnter(Collider* /*other*/) { skip_ |= kSkipTriggerEnter; }
    virtual void OnTriggerStay(Collider* /*other*/) { skip_ |= kSkipTriggerStay; }
    virtual void OnTriggerExit(Collider* /*other*/) { skip_ |= kSkipTriggerExit; }

  private:
    friend class GameObject;
    friend class Runtime;
    friend class Physics;
    enum : unsigned char {
        kSkipUpdate = 1,
        kSkipFixedUpdate = 2,
        kSkipLateUpdate = 4,
        kSkipTriggerEnter = 8,
        kSkipTriggerStay = 16,
        kSkipTriggerExit = 32,
    };
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // OnEnable has run without a matching OnDisable.
    bool live_ = false;
    bool destroying_ = false;
    // Went live while the runtime's lists held: it takes its place in them before the next pass.
    bool joining_ = false;
    unsigned char skip_ = 0;
    // The runtime's live lists hold this component while `listedBy_` and `listedEpoch_` match the
    // runtime's current lists (see Runtime::RefreshLive).
    Runtime* listedBy_ = nullptr;
    std::uint64_t listedEpoch_ = 0;
    std::unordered_map<std::string, std::function<void()>> messages_;
};

}  // namespace engine
