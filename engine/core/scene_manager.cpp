/*
 * Turns scene JSON into live object trees and swaps them in for the scenes loaded before. Every
 * load passes through ParseSceneFile, which checks the whole document before anything is unloaded,
 * so the builders can read it without repeating the checks. Outside a frame LoadParsed activates
 * at once; inside one, and for asynchronous loads, the parsed document waits in `pending_` until
 * EndOfFrame has counted enough frames. Activate then unloads the old scenes, creates the new one
 * and adds its roots. The persistent scene is held apart from `scenes_`, so a swap leaves it
 * alone.
 */
#include "engine/core/scene_manager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

using nlohmann::json;

// A load that is already parsed and checked and waits for its frames. `op` is shared with the
// caller, who watches the progress through it.
struct SceneManager::Pending {
    std::shared_ptr<AsyncOperation> op;
    json doc;
    int framesDone = 0;
    int framesNeeded = 1;
};

SceneManager::SceneManager(Runtime& rt)
    : rt_(rt), persistent_(std::make_unique<Scene>(rt, "DontDestroyOnLoad")) {}

// Defined here because Pending and Scene are only declared in the header, and unique_ptr needs the
// complete types to delete them.
SceneManager::~SceneManager() = default;

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size() + 1);
    out.push_back(persistent_.get());
    for (auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

// Looks through `scenes_` only, so the persistent scene is not found by its name. With duplicate
// names the one created first wins.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(rt_, name));
    active_ = scenes_.back().get();
    return active_;
}

namespace {

// Within what a float holds: the objects keep their placement in floats, and a larger number would not
// survive the conversion.
bool FitsFloat(const json& v) {
    // The type test comes first because get<double>() throws on a string or an object.
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

constexpr double kMaxSceneAngle = 360.0;

std::string CheckVec3(const json& p, const char* key) {
    // A missing key is fine: ReadVec3 then falls back to the value the object already has.
    if (!p.contains(key)) return "";
    const json& v = p[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        return std::string("\"") + key + "\" must be an array of three numbers";
    if (!FitsFloat(v[0]) || !FitsFloat(v[1]) || !FitsFloat(v[2]))
        return std::string("\"") + key + "\" holds a number too large for a float";
    return "";
}

// The builders read their fields as floats and ints: a number beyond a float's range is refused here.
std::string CheckFieldNumbers(const json& v, const std::string& where) {
    if (v.is_number_float() && !FitsFloat(v)) return where + " is too large for a float";
    // The parser stores negative whole numbers as signed and the others as unsigned, hence the two
    // tests. Here a value that changes when cut to 32 bits is out of range: -3000000000 is
    // refused, -5 passes.
    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() != v.get<std::int32_t>())
        return where + " is too large for an int";
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
        return where + " is too large for an int";
    // `where` grows on the way down, so a message names the exact spot, such as
    // "fields".items[2].size.
    if (v.is_object()) {
        for (auto& [key, item] : v.items())
            if (auto e = CheckFieldNumbers(item, where + "." + key); !e.empty()) return e;
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i)
            if (auto e = CheckFieldNumbers(v[i], where + "[" + std::to_string(i) + "]"); !e.empty()) return e;
    }
    return "";
}

// Checks one placement and, by recursion, its children; returns the first error with its path,
// such as "object 2 child 0: ...", or "" when all is well. BuildPlacement reads vectors and names
// without type checks of its own and relies on this.
std::string CheckPlacement(const json& p, const std::string& where) {
    if (!p.is_object()) return where + " is not an object";
    for (const char* key : {"position", "rotation", "scale"})
        if (auto e = CheckVec3(p, key); !e.empty()) return where + ": " + e;
    // Angles far beyond a turn lose all precision as floats: 1e30 degrees is no direction at all.
    if (p.contains("rotation"))
        for (const json& angle : p["rotation"])
            if (std::fabs(angle.get<double>()) > kMaxSceneAngle)
                return where + ": \"rotation\" must be within -360 to 360 degrees";
    if (p.contains("template") && !p["template"].is_string())
        return where + ": \"template\" must be a string";
    if (p.contains("name") && !p["name"].is_string()) return where + ": \"name\" must be a string";
    // A fraction such as 3.5 is refused, and so is 32. A layer that is not a number passes here
    // and is ignored by BuildPlacement.
    if (p.contains("layer") && p["layer"].is_number() &&
        !(p["layer"].is_number_integer() && p["layer"].get<std::int64_t>() >= 0 &&
          p["layer"].get<std::int64_t>() < 32))
        return where + ": \"layer\" must be a whole number from 0 to 31";
    if (p.contains("fields")) {
        if (!p["fields"].is_object()) return where + ": \"fields\" must be an object";
        if (auto e = CheckFieldNumbers(p["fields"], "\"fields\""); !e.empty()) return where + ": " + e;
    }
    if (p.contains("children")) {
        if (!p["children"].is_array()) return where + ": \"children\" must be an array";
        for (size_t i = 0; i < p["children"].size(); ++i)
            if (auto e = CheckPlacement(p["children"][i], where + " child " + std::to_string(i)); !e.empty())
                return e;
    }
    return "";
}

// Needs a document that passed CheckVec3: the three elements are read without a check.
Vector3 ReadVec3(const json& p, const char* key, Vector3 fallback) {
    if (!p.contains(key)) return fallback;
    const json& v = p[key];
    return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// Builds a detached tree, children included. Null means the placement is dropped together with its
// children, which are not visited.
std::unique_ptr<GameObject> BuildPlacement(Runtime& rt, const json& p, const std::string& sceneName) {
    std::unique_ptr<GameObject> obj;
    const json fields = p.value("fields", json::object());
    if (p.contains("template")) {
        const std::string path = p["template"].get<std::string>();
        if (!rt.templates.Has(path)) {
            rt.log.Write(LogType::Error, "Scenes/" + sceneName + ".json: unknown template \"" + path + "\"");
            return nullptr;
        }
        obj = rt.templates.Build(path, fields);
        if (!obj) return nullptr;
    } else {
        obj = GameObject::Create("GameObject");
    }
    if (p.contains("name")) obj->name = p["name"].get<std::string>();
    if (p.contains("tag") && p["tag"].is_string()) obj->tag = p["tag"].get<std::string>();
    if (p.contains("layer") && p["layer"].is_number_integer()) obj->layer = p["layer"].get<int>();
    Transform* t = obj->transform;
    // The fallbacks are the object's current values, so a placement that leaves out a key keeps
    // what the template set.
    t->SetLocalPosition(ReadVec3(p, "position", t->localPosition()));
    if (p.contains("rotation")) t->SetLocalRotation(Euler(ReadVec3(p, "rotation", Vector3(0.0f))));
    t->SetLocalScale(ReadVec3(p, "scale", t->localScale()));
    // A child that cannot be built is skipped; its parent and siblings stay.
    if (p.contains("children"))
        for (const json& c : p["children"])
            if (auto child = BuildPlacement(rt, c, sceneName)) obj->AddChild(std::move(child));
    // Done while the tree is still detached, so AddRoot finds the root inactive and does not
    // activate it.
    if (p.contains("active") && p["active"].is_boolean() && !p["active"].get<bool>()) obj->SetActive(false);
    return obj;
}

}  // namespace

std::string SceneManager::ParseSceneFile(const std::string& text, json& out) {
    std::string why;
    std::string where;
    if (!Files::ParseJson(text, out, &why, &where))
        return why == "does not parse as JSON" ? "does not parse: " + where : why;
    if (!out.is_object()) return "is not a JSON object";
    if (out.contains("settings")) {
        if (!out["settings"].is_object()) return "\"settings\" must be an object";
        if (auto e = CheckFieldNumbers(out["settings"], "\"settings\""); !e.empty()) return e;
    }
    if (!out.contains("objects")) return "has no \"objects\" list";
    if (!out["objects"].is_array()) return "\"objects\" must be an array";
    for (size_t i = 0; i < out["objects"].size(); ++i)
        if (auto e = CheckPlacement(out["objects"][i], "object " + std::to_string(i)); !e.empty()) return e;
    return "";
}

std::string SceneManager::Read(const std::string& name, json& doc) {
    const std::string file = "Scenes/" + name + ".json";
    // Refuses names that could lead out of the Scenes folder, before any file is touched.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return file + ": not a scene name";
    std::string error;
    auto text = rt_.files.ReadAsset(file, &error);
    if (!text) {
        // ReadFile names the full path; the message names the file as the content has it.
        const std::string prefix = rt_.files.AssetPath(file).string() + ": ";
        return file + ": " +
               (error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : "missing or unreadable");
    }
    if (auto e = ParseSceneFile(*text, doc); !e.empty()) return file + ": " + e;
    return "";
}

void SceneManager::Unload(Scene& scene) {
    // Tear down while everything is still in place, then free.
    for (size_t i = 0; i < scene.roots_.size(); ++i)
        rt_.TearDown(*scene.roots_[i]);
    scene.roots_.clear();
}

void SceneManager::UnloadAllButPersistent() {
    for (auto& s : scenes_)
        Unload(*s);
    scenes_.clear();
    active_ = nullptr;
}

void SceneManager::UnloadAll() {
    // Waiting loads are dropped, so their operations never turn done.
    pending_.clear();
    UnloadAllButPersistent();
    Unload(*persistent_);
}

void SceneManager::Activate(const std::string& name, const json& doc) {
    UnloadAllButPersistent();
    // The scene is active and has its settings before the first AddRoot, because that call
    // activates objects and their callbacks may ask for either.
    Scene* scene = CreateScene(name);
    scene->settings = doc.value("settings", json::object());
    for (const json& p : doc["objects"])
        if (auto obj = BuildPlacement(rt_, p, name)) scene->AddRoot(std::move(obj));
    if (sceneLoaded) rt_.Guard("sceneLoaded", name, [&] { sceneLoaded(*scene); });
}

bool SceneManager::LoadScene(const std::string& name) {
    json doc;
    // A failed read returns before anything is unloaded, so the current scenes stay.
    if (auto e = Read(name, doc); !e.empty()) {
        rt_.log.Write(LogType::Error, e);
        return false;
    }
    return LoadParsed(name, std::move(doc));
}

bool SceneManager::LoadSceneText(const std::string& name, const std::string& text) {
    json doc;
    if (auto e = ParseSceneFile(text, doc); !e.empty()) {
        rt_.log.Write(LogType::Error, "Scenes/" + name + ".json: " + e);
        return false;
    }
    return LoadParsed(name, std::move(doc));
}

// Inside a frame, true means only that the load is queued; the old scene stays active until
// EndOfFrame.
bool SceneManager::LoadParsed(const std::string& name, json doc) {
    if (!rt_.inFrame()) {
        Activate(name, doc);
        return true;
    }
    // Inside a frame the callbacks under way still hold the old scene's objects: swap at the frame's end.
    auto pending = std::make_unique<Pending>();
    pending->op = std::make_shared<AsyncOperation>();
    pending->op->sceneName = name;
    pending->doc = std::move(doc);
    pending->framesNeeded = 1;
    pending_.push_back(std::move(pending));
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    auto pending = std::make_unique<Pending>();
    // The file is read and checked within this call; only the activation waits. On failure the
    // operation comes back already done and is not queued.
    if (auto e = Read(name, pending->doc); !e.empty()) {
        rt_.log.Write(LogType::Error, e);
        op->error = e;
        op->isDone = true;
        return op;
    }
    pending->op = op;
    // At least one frame, which also keeps the division in EndOfFrame away from zero.
    pending->framesNeeded = std::max(1, loadFrames);
    pending_.push_back(std::move(pending));
    return op;
}

void SceneManager::EndOfFrame() {
    if (pending_.empty()) return;
    // The list is moved out first because Activate runs game callbacks that may queue further
    // loads. Those land in `pending_` without disturbing this loop and count their first frame at
    // the next call.
    auto list = std::move(pending_);
    pending_.clear();
    for (auto& p : list) {
        const int frames = p->framesNeeded;
        ++p->framesDone;
        // With three frames needed, progress reads 0.3, 0.6 and 0.9, and the third call goes on to
        // activate. A load queued by LoadParsed needs one frame and activates on its first call.
        p->op->progress =
            std::min(0.9f, 0.9f * static_cast<float>(p->framesDone) / static_cast<float>(frames));
        if (p->framesDone < frames) {
            pending_.push_back(std::move(p));
            continue;
        }
        // Loads that are ready in the same frame activate in the order they were queued, so the
        // last one remains. `isDone` is set after Activate, so sceneLoaded still sees it false.
        Activate(p->op->sceneName, p->doc);
        p->op->progress = 1.0f;
        p->op->isDone = true;
    }
}

}  // namespace engine
