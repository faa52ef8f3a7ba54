#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"

namespace stompwalk {

// The scene singleton of a manager type T, which names its object with `static constexpr const char*
// kTypeName`. Instance() returns the stored manager; once that is missing (never set, or its object was
// destroyed) it takes the T of the scene object named kTypeName, or makes that object with a new T.
template <class T>
class ManagerBase : public engine::Component {
  public:
    static T& Instance() {
        engine::Runtime& rt = engine::Runtime::Current();
        engine::Handle<T>& slot = rt.Get<Slot>().instance;
        if (T* current = slot.get()) return *current;
        engine::GameObject* obj = engine::GameObject::Find(T::kTypeName);
        if (!obj) obj = engine::GameObject::New(T::kTypeName);
        T* manager = obj->GetComponent<T>();
        // Awake may ask for the instance again; the object is found by name then.
        if (!manager) manager = obj->AddComponent<T>();
        slot = manager;
        return *manager;
    }

    // The manager as Instance() would find it, without making one; null when there is none.
    static T* TryInstance() {
        engine::Runtime* rt = engine::Runtime::TryCurrent();
        if (!rt) return nullptr;
        if (Slot* slot = rt->Find<Slot>(); slot && slot->instance) return slot->instance.get();
        engine::GameObject* obj = engine::GameObject::Find(T::kTypeName);
        return obj ? obj->GetComponent<T>() : nullptr;
    }

  private:
    // The "static field", kept in the runtime so that each run starts without one.
    struct Slot {
        engine::Handle<T> instance;
    };
};

}  // namespace stompwalk
