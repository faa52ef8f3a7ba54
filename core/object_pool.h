#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace stompwalk {

// Short-lived scene objects (emoji, footprints, balls) kept for reuse by name. The name is both the pool key
// and the template path "Prefabs/" + name. Its contents belong to one level scene and are forgotten with
// ReycleAll() before the next scene loads.
class ObjectPool {
  public:
    static ObjectPool& Instance();

    // A free object of that name, activated, or a new instance under the group object `groupName` (made
    // when missing). A reused object keeps the parent and placement it had when it was handed back. Null
    // (logged once per name) when no template of that name exists.
    engine::GameObject* GetObj(const std::string& objName, const std::string& groupName);
    // Deactivates `obj` and keeps it for the next GetObj of its name. It stays where it is.
    void RecycleObj(engine::GameObject* obj);
    // Forgets every pooled object and cached template; destroys and deactivates nothing.
    void ReycleAll();

    // Free objects of that name.
    int FreeCount(const std::string& objName) const;

  private:
    // Handles, so that an object that went away with its scene before ReycleAll is skipped, not reused.
    std::map<std::string, std::vector<engine::Handle<engine::GameObject>>> pool_;
    // Template path per name, looked up in the registry once; empty when there is none.
    std::map<std::string, std::string> templates_;
};

}  // namespace stompwalk
