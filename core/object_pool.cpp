/*
 * Hands out scene objects by name, reusing returned ones before building new ones from templates.
 * An object leaves the pool when GetObj returns it and comes back only through RecycleObj, which
 * files it under the name it has at that moment.
 */
#include "core/object_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"

#include <nlohmann/json.hpp>

namespace stompwalk {

ObjectPool& ObjectPool::Instance() {
    return engine::Runtime::Current().Get<ObjectPool>();
}

engine::GameObject* ObjectPool::GetObj(const std::string& objName, const std::string& groupName) {
    auto& free = pool_[objName];
    while (!free.empty()) {
        engine::GameObject* obj = free.front().get();
        // The handle is removed before it is checked, so one whose object is gone or being
        // destroyed is dropped for good and the loop moves on to the next oldest.
        free.erase(free.begin());
        if (!obj || obj->isDestroying()) continue;
        obj->SetActive(true);
        return obj;
    }

    engine::Runtime& rt = engine::Runtime::Current();
    auto cached = templates_.find(objName);
    if (cached == templates_.end()) {
        std::string path = "Prefabs/" + objName;
        if (!rt.templates.Has(path)) {
            engine::Log::Error("ObjectPool: no template \"" + path + "\"");
            path.clear();
        }
        // A failed lookup is stored too, as an empty path, so later calls return null without
        // searching or logging again.
        cached = templates_.emplace(objName, std::move(path)).first;
    }
    if (cached->second.empty()) return nullptr;

    std::unique_ptr<engine::GameObject> built = rt.templates.Build(cached->second, nlohmann::json::object());
    if (!built) return nullptr;
    // RecycleObj uses this name as the pool key; under another name the object would never be
    // found by GetObj(objName).
    built->name = objName;
    engine::GameObject* group = engine::GameObject::Find(groupName);
    if (!group) group = engine::GameObject::New(groupName);
    engine::GameObject* obj = engine::Place(std::move(built));
    obj->transform->SetParent(group->transform, true);
    return obj;
}

void ObjectPool::RecycleObj(engine::GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    pool_[obj->name].emplace_back(obj);
}

void ObjectPool::ReycleAll() {
    pool_ = {};
    templates_ = {};
}

int ObjectPool::FreeCount(const std::string& objName) const {
    auto it = pool_.find(objName);
    if (it == pool_.end()) return 0;
    int n = 0;
    // Dead handles stay in the list until GetObj reaches them, so the list's size could be too
    // high.
    for (const auto& h : it->second)
        if (h) ++n;
    return n;
}

}  // namespace stompwalk
