#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Transform;
class Runtime;

// What the game loads by resource path ("Prefabs/emoji", "Prefabs/Key", panel templates): C++ builders that
// make a detached object tree with the exact child names the game looks up. `fields` carries a placement's
// per-instance values (an empty object when instantiated from code).
class Templates {
  public:
    using Builder = std::function<std::unique_ptr<GameObject>(const nlohmann::json& fields)>;

    explicit Templates(Runtime& rt) : rt_(rt) {}
    void Register(const std::string& path, Builder builder);
    bool Has(const std::string& path) const { return builders_.count(path) != 0; }
    std::vector<std::string> Paths() const;

    // Builds the template and places it under `parent` (or at the root of the active scene); the tree is
    // active, so its Awake and OnEnable run inside this call. Null (logged) for an unknown path.
    GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    GameObject* Instantiate(const std::string& path, Transform* parent, const nlohmann::json& fields);
    // Builds without placing.
    std::unique_ptr<GameObject> Build(const std::string& path, const nlohmann::json& fields);

  private:
    Runtime& rt_;
    std::map<std::string, Builder> builders_;
};

// Places a detached tree under `parent`, or at the root of the active scene, and runs its activation.
GameObject* Place(std::unique_ptr<GameObject> obj, Transform* parent = nullptr);

}  // namespace engine
