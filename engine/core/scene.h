#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Runtime;

// A loaded scene: its root objects in order, and the scene file's own settings.
class Scene {
  public:
    Scene(Runtime& rt, std::string name) : runtime(rt), name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Runtime& runtime;
    const std::string name;
    // The "settings" object of the scene file (empty for scenes made in code).
    nlohmann::json settings = nlohmann::json::object();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Takes `obj` as a root at `index` (-1: last) and activates it if it is active.
    GameObject* AddRoot(std::unique_ptr<GameObject> obj, int index = -1);

  private:
    friend class GameObject;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject*);
    friend class SceneManager;
    friend class Runtime;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
