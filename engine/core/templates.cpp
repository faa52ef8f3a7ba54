/*
 * Keeps builder functions by path and runs them to make object trees, which Place then puts under
 * a parent or into the active scene. Build leaves the tree detached, so scene loading can still
 * change it before it goes live.
 */
#include "engine/core/templates.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

// Registering a path again replaces its builder.
void Templates::Register(const std::string& path, Builder builder) {
    builders_[path] = std::move(builder);
}

std::vector<std::string> Templates::Paths() const {
    std::vector<std::string> out;
    for (auto& [path, _] : builders_)
        out.push_back(path);
    return out;
}

std::unique_ptr<GameObject> Templates::Build(const std::string& path, const nlohmann::json& fields) {
    auto it = builders_.find(path);
    if (it == builders_.end()) {
        rt_.log.Write(LogType::Error, "no template \"" + path + "\"");
        return nullptr;
    }
    std::unique_ptr<GameObject> obj;
    // A builder that throws leaves `obj` null, so both Guard's message and the one below are
    // logged.
    rt_.Guard("template", path, [&] { obj = it->second(fields); });
    if (!obj) rt_.log.Write(LogType::Error, "template \"" + path + "\" built nothing");
    return obj;
}

GameObject* Templates::Instantiate(const std::string& path, Transform* parent) {
    return Instantiate(path, parent, nlohmann::json::object());
}

GameObject* Templates::Instantiate(const std::string& path, Transform* parent, const nlohmann::json& fields) {
    auto obj = Build(path, fields);
    return obj ? Place(std::move(obj), parent) : nullptr;
}

GameObject* Place(std::unique_ptr<GameObject> obj, Transform* parent) {
    if (!obj) return nullptr;
    if (parent) return parent->gameObject->AddChild(std::move(obj));
    Runtime& rt = Runtime::Current();
    Scene* scene = rt.scenes.activeScene();
    // Without an active scene an empty one is made, so placing works before the first load.
    if (!scene) scene = rt.scenes.CreateScene("Untitled");
    return scene->AddRoot(std::move(obj));
}

}  // namespace engine
