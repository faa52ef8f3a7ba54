/*
 * Keeps the tree of objects and turns changes in it into component lifecycle calls. AdoptChild and
 * ReleaseFromParent move ownership between parents, SetScene spreads the scene pointer, and
 * RefreshActive compares the state an object should have with activeInHierarchy_ and runs Activate
 * or Deactivate, which recurse into the children. The order matters: parent and scene must be set
 * before RefreshActive reads them. Searches by name or tag share ForEachActive, and Destroy only
 * queues work on the runtime.
 */
#include "engine/core/game_object.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string n)
    : name(std::move(n)), transform(&transform_), transform_(this), runtime_(Runtime::TryCurrent()) {}

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::Create(std::string name) {
    return std::make_unique<GameObject>(std::move(name));
}

GameObject* GameObject::New(std::string name, Transform* parent) {
    return Place(Create(std::move(name)), parent);
}

Scene* GameObject::scene() const {
    return scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the flag changes, since the combined state stays false and no
    // lifecycle call runs.
    RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    raw->transform = transform;
    components_.push_back(std::move(c));
    ++attachClock_;
    if (!activeInHierarchy_) return;
    Runtime& rt = raw->runtime();
    // Set before the call, so that an Awake that toggles the object cannot be woken a second time
    // by Activate.
    raw->awoken_ = true;
    rt.Guard("Awake", name, [raw] { raw->Awake(); });
    // Awake may have disabled the component, deactivated the object, or toggled it so that
    // Activate already made the component live; each case must skip OnEnable here.
    if (raw->enabled_ && activeInHierarchy_ && !raw->live_) {
        raw->live_ = true;
        rt.ComponentWentLive(*raw);
        rt.Guard("OnEnable", name, [raw] { raw->OnEnable(); });
    }
}

bool GameObject::SendMessage(const std::string& method) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i)
        any |= components_[i]->ReceiveMessage(method);
    return any;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    AdoptChild(std::move(child), -1);
    return raw;
}

GameObject* GameObject::CreateChild(std::string childName) {
    return AddChild(Create(std::move(childName)));
}

void GameObject::HierarchyChanged() const {
    if (!placed()) return;
    if (Runtime* rt = runtime_ ? runtime_ : Runtime::TryCurrent()) rt->HierarchyChanged(*this);
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    // Runs while the child still has its old scene, so the runtime can mark its lists stale; for a
    // detached child it does nothing.
    child->HierarchyChanged();
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->transform->Changed();
    // With 3 children, -1 and 5 both become 3, which appends.
    if (index < 0 || index > static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
    children_.insert(children_.begin() + index, std::move(child));
    raw->SetScene(scene_);
    raw->RefreshActive();
}

std::unique_ptr<GameObject> GameObject::ReleaseFromParent() {
    HierarchyChanged();
    auto take = [this](std::vector<std::unique_ptr<GameObject>>& list) -> std::unique_ptr<GameObject> {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                auto owned = std::move(*it);
                list.erase(it);
                return owned;
            }
        return nullptr;
    };
    std::unique_ptr<GameObject> owned;
    if (parent_)
        owned = take(parent_->children_);
    else if (scene_)
        owned = take(scene_->roots_);
    // scene_ and activeInHierarchy_ keep their old values, so moving an active object under
    // another active parent runs no OnDisable or OnEnable.
    parent_ = nullptr;
    transform->Changed();
    return owned;
}

void GameObject::SetScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_)
        c->SetScene(s);
}

void GameObject::RefreshActive() {
    const bool should = scene_ != nullptr && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Descendants depend on this object's state and their own flags, so an unchanged result needs
    // no visit below.
    if (should == activeInHierarchy_) {
        return;
    }
    if (should)
        Activate();
    else
        Deactivate();
}

void GameObject::Activate() {
    // Set first because the children read it in RefreshActive; the loops also test it, to stop
    // when a callback deactivates the object.
    activeInHierarchy_ = true;
    Runtime& rt = runtime_ ? *runtime_ : Runtime::Current();
    // By index: Awake may add components, which then wake up inside AddComponent.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            rt.Guard("Awake", name, [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->live_ && activeInHierarchy_) {
            c->live_ = true;
            rt.ComponentWentLive(*c);
            rt.Guard("OnEnable", name, [c] { c->OnEnable(); });
        }
    }
    for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
        children_[i]->RefreshActive();
}

void GameObject::Deactivate() {
    activeInHierarchy_ = false;
    Runtime& rt = runtime_ ? *runtime_ : Runtime::Current();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->live_) {
            // Cleared before the call so a nested deactivation cannot send OnDisable twice.
            c->live_ = false;
            rt.Guard("OnDisable", name, [c] { c->OnDisable(); });
        }
        // A component that woke but is disabled is reported too; false says it was stopped, not
        // destroyed.
        if (c->awoken_) rt.NotifyComponentStopped(*c, false);
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshActive();
}

void GameObject::ForEachActive(const std::function<bool(GameObject&)>& fn) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return;
    for (Scene* s : rt->scenes.loadedScenes())
        for (size_t i = 0; i < s->roots_.size(); ++i) {
            bool go = true;
            s->roots_[i]->Walk(false, [&](const GameObject& o) {
                // Returning true skips only this object and lets the walk go on; go carries a stop
                // from fn out to the loops over roots and scenes.
                if (!o.activeInHierarchy_ || o.destroying_) return true;
                go = fn(const_cast<GameObject&>(o));
                return go;
            });
            if (!go) return;
        }
}

GameObject* GameObject::Find(const std::string& name) {
    const size_t slash = name.find('/');
    GameObject* found = nullptr;
    if (slash != std::string::npos) {
        // "Canvas/Panel/Button" gives the root name "Canvas" and the rest "Panel/Button".
        const std::string rootName = name.substr(0, slash);
        const std::string rest = name.substr(slash + 1);
        ForEachActive([&](GameObject& o) {
            if (o.parent_ || o.name != rootName) return true;
            Transform* t = o.transform->Find(rest);
            // When the path is missing or its target inactive, the search goes on to the next root
            // of the same name.
            if (t && t->gameObject->activeInHierarchy()) found = t->gameObject;
            return found == nullptr;
        });
        return found;
    }
    ForEachActive([&](GameObject& o) {
        if (o.name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachActive([&](GameObject& o) {
        if (o.tag == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachActive([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

void Destroy(GameObject* obj) {
    if (!obj || obj->isDestroying()) return;
    Runtime& rt = obj->runtime_ ? *obj->runtime_ : Runtime::Current();
    rt.QueueDestroy(obj);
}

void Destroy(Component* c) {
    if (!c) return;
    c->runtime().QueueDestroy(c);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    Runtime& rt = obj->runtime_ ? *obj->runtime_ : Runtime::Current();
    GameObject* root = obj->transform->root()->gameObject;
    Scene* persistent = rt.scenes.persistentScene();
    if (root->scene_ == persistent || !root->scene_) return;
    // Must come before scene_ changes, because a root is looked up in the roots_ of the scene it
    // still points to.
    std::unique_ptr<GameObject> owned = root->ReleaseFromParent();
    // Keep it active through the move: no OnDisable/OnEnable for a change of scene.
    root->scene_ = persistent;
    persistent->roots_.push_back(std::move(owned));
    root->SetScene(persistent);
}

}  // namespace engine
