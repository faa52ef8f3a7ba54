#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Runtime;
class Scene;
class GameObject;

// A scene load in progress. `progress` climbs to 0.9 while the scene file is read and its placements
// prepared, one step a frame; the scene then becomes active at the end of that frame, `isDone` turns true
// and `progress` reads 1. A load that fails is done at once with `error` set.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
    std::string error;
    bool failed() const { return !error.empty(); }
};

// Scenes by name from <assets>/Scenes/<name>.json. Loads are single-scene: the new scene replaces every
// loaded scene except the persistent one.
class SceneManager {
  public:
    explicit SceneManager(Runtime& rt);
    ~SceneManager();

    // The scene every run starts with.
    static constexpr const char* kFirstScene = "Boot";

    // Frames a load spends before activation (0.3 of progress per frame by default).
    int loadFrames = 3;

    Scene* activeScene() const { return active_; }
    Scene* persistentScene() const { return persistent_.get(); }
    // Every loaded scene, the persistent one first.
    std::vector<Scene*> loadedScenes() const;
    Scene* GetSceneByName(const std::string& name) const;

    // Makes an empty scene and makes it the active one, unloading nothing (tests and code-built scenes).
    Scene* CreateScene(const std::string& name);
    // Loads at once; false (logged) if the file is missing or malformed.
    bool LoadScene(const std::string& name);
    // Loads the scene `name` from `text` instead of its file (a level being edited), as LoadScene does.
    bool LoadSceneText(const std::string& name, const std::string& text);
    // Starts an asynchronous load. Never null.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Invoked after a scene has become active.
    std::function<void(Scene&)> sceneLoaded;

    // Parses and checks a scene file's text (used by loads and the content checker). Returns an error
    // message, or "" on success.
    static std::string ParseSceneFile(const std::string& text, nlohmann::json& out);

  private:
    friend class Runtime;
    struct Pending;
    // Activates loads whose progress reached 0.9; run at the end of the frame.
    void EndOfFrame();
    // Replaces the loaded scenes by the scene `name` built from `doc`.
    void Activate(const std::string& name, const nlohmann::json& doc);
    // Reads and parses <assets>/Scenes/<name>.json into `doc`; an error message or "".
    std::string Read(const std::string& name, nlohmann::json& doc);
    bool LoadParsed(const std::string& name, nlohmann::json doc);
    void UnloadAllButPersistent();
    // Shutdown: every scene, the persistent one too.
    void UnloadAll();
    void Unload(Scene& scene);

    Runtime& rt_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace engine
