/*
 * Puts a detached tree into a scene as a root; its links are set before RefreshActive, which may
 * activate it.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> obj, int index) {
    GameObject* raw = obj.get();
    raw->scene_ = this;
    raw->HierarchyChanged();
    raw->parent_ = nullptr;
    raw->transform->Changed();
    // With three roots, -1 and 7 both append.
    if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
    roots_.insert(roots_.begin() + index, std::move(obj));
    raw->SetScene(this);
    raw->RefreshActive();
    return raw;
}

}  // namespace engine
