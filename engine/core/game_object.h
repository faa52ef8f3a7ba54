#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Runtime;
class GameObject;
void Destroy(GameObject* obj);
void DontDestroyOnLoad(GameObject* obj);

// A node of the scene graph. It owns its components and its children; a scene owns its root objects.
// Objects made with Create() and not yet placed in a scene (a template being built) are detached: they get
// no lifecycle calls until Instantiate or SetParent puts them under an object of a scene.
class GameObject {
  public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // A detached object, to be built up and then placed by Instantiate.
    static std::unique_ptr<GameObject> Create(std::string name);
    // An object placed at once: under `parent`, or at the root of the active scene.
    static GameObject* New(std::string name, Transform* parent = nullptr);

    // The first active object of that name in any loaded scene (persistent scene first), depth first. A name
    // with '/' is a path from a root object.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    // Visits every active object of every loaded scene while `fn` returns true.
    static void ForEachActive(const std::function<bool(GameObject&)>& fn);
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachActive([&](GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) {
                    found = t;
                    return false;
                }
            return true;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        ForEachActive([&](GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) out.push_back(t);
            return true;
        });
        return out;
    }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    LifeToken life;

    Transform* const transform;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // Destroy() was called; the object goes at the end of the frame.
    bool isDestroying() const { return destroying_; }
    Scene* scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Counts the components attached anywhere in the process: a reader that noted it knows no object has
    // gained one while it is the same.
    static std::uint64_t AttachClock() { return attachClock_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The T of the child at `path` (names separated by '/', inactive children included), or null.
    template <class T>
    T* GetComponentAt(const std::string& path) const {
        Transform* t = transform->Find(path);
        return t ? t->gameObject->template GetComponent<T>() : nullptr;
    }
    // Depth first in hierarchy order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls `method` on every component of this object that registered it; true if one did.
    bool SendMessage(const std::string& method);

    // Hierarchy (Transform exposes the same in its own terms).
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Takes a detached object (from Create) as the last child.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    // Builds a new detached-or-placed child named `childName` and returns it.
    GameObject* CreateChild(std::string childName);

    // Visits this object and its descendants depth first while `fn` returns true. Inactive subtrees are
    // skipped unless `includeInactive`.
    template <class Fn>
    bool Walk(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeSelf_) return true;
        if (!fn(*this)) return false;
        for (auto& c : children_)
            if (!c->Walk(includeInactive, fn)) return false;
        return true;
    }

  private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Runtime;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void DontDestroyOnLoad(GameObject*);

    void Attach(std::unique_ptr<Component> c);
    // In a scene (not a detached template being built).
    bool placed() const { return scene_ != nullptr; }
    // Moves `child` (owned elsewhere) under this object at `index` (-1: last).
    void AdoptChild(std::unique_ptr<GameObject> child, int index);
    std::unique_ptr<GameObject> ReleaseFromParent();
    // The order of placed objects changed: the runtime's live lists are rebuilt before their next use.
    void HierarchyChanged() const;
    void SetScene(Scene* s);
    // Re-evaluates activeInHierarchy for this subtree after a change above, running the lifecycle calls.
    void RefreshActive();
    void Activate();
    void Deactivate();

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Runtime* runtime_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    static inline std::uint64_t attachClock_ = 0;
};

// Marks an object (and its subtree) or a component for removal at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Moves a root object to the persistent scene, which no scene load unloads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
