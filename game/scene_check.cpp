#include "game/scene_check.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "core/level_manager.h"
#include "core/ui_panel_type.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "game/boot.h"
#include "game/content_check.h"

namespace stompwalk {
namespace {

// What one scene file places, by template and by name, its subtrees included.
struct Placements {
    std::map<std::string, int> templates;
    std::map<std::string, int> names;
    // Template path -> the names it was placed under.
    std::multimap<std::string, std::string> named;
};

void Collect(const nlohmann::json& placements, Placements& out) {
    for (const nlohmann::json& p : placements) {
        const std::string name = p.value("name", "");
        if (p.contains("template")) {
            const std::string path = p["template"].get<std::string>();
            out.templates[path] += 1;
            out.named.emplace(path, name);
        }
        if (!name.empty()) out.names[name] += 1;
        if (p.contains("children")) Collect(p["children"], out);
    }
}

std::optional<Placements> ReadScene(ContentCheck& check, const std::string& file,
                                    const std::set<std::string>& registered) {
    std::optional<std::string> text = check.ReadText(file);
    if (!text) return std::nullopt;
    nlohmann::json scene;
    if (std::string why = engine::SceneManager::ParseSceneFile(*text, scene); !why.empty()) {
        check.Problem(file, why);
        return std::nullopt;
    }
    Placements placed;
    Collect(scene["objects"], placed);
    for (const auto& [path, count] : placed.templates)
        if (!registered.count(path)) check.Problem(file, "places the unknown template \"" + path + "\"");
    return placed;
}

// A marker placed once, by its template, under the name the walker looks for.
void NeedOne(ContentCheck& check, const std::string& file, const Placements& placed, const std::string& path,
             const std::string& name) {
    const int count = placed.templates.count(path) ? placed.templates.at(path) : 0;
    if (count != 1) {
        check.Problem(file, "needs one \"" + path + "\", places " + std::to_string(count));
        return;
    }
    const auto it = placed.named.find(path);
    if (it->second != name)
        check.Problem(file, "names its \"" + path + "\" \"" + it->second + "\", not \"" + name + "\"");
}

void CheckLevelScene(ContentCheck& check, const std::string& file, const Placements& placed) {
    NeedOne(check, file, placed, "Track/End", "T_end");
    NeedOne(check, file, placed, "Track/AutoWalk", "TAuto");
    if (!placed.templates.count("Track/Ground") && !placed.templates.count("Track/Slope"))
        check.Problem(file, "has no track (\"Track/Ground\" or \"Track/Slope\")");
    NeedOne(check, file, placed, "UI/KeyCanvas", "KeyCanvas");
    // The shattering items break through the scene's one fracture controller.
    int shattering = 0;
    for (const char* path : {"Items/Diamond", "Items/Lighter", "Items/Candy", "Items/Ice"})
        shattering += placed.templates.count(path) ? placed.templates.at(path) : 0;
    const int fractures =
        placed.templates.count("Effects/Fracture") ? placed.templates.at("Effects/Fracture") : 0;
    if (shattering > 0 && fractures != 1)
        check.Problem(file, "places " + std::to_string(shattering) +
                                " shattering items and needs one \"Effects/Fracture\", places " +
                                std::to_string(fractures));
    if (placed.templates.count("Player/Walker"))
        check.Problem(file, "places a walker; the one of the first scene walks every level");
}

std::set<std::string> RegisteredTemplates(const std::filesystem::path& assetsRoot) {
    // The registry is code: a run that is never booted lists it.
    engine::Runtime rt({.assetsRoot = assetsRoot, .dataDir = std::filesystem::temp_directory_path()});
    RegisterGame(rt);
    const std::vector<std::string> paths = rt.templates.Paths();
    return {paths.begin(), paths.end()};
}

// Panels whose templates are still to be built. The panel manager logs and skips them; each is taken off
// this list when its panel lands, after which a missing template is a problem again.
const std::set<std::string> kPanelsNotBuiltYet = {};

// Every panel of the registry names a type the game has and a template it can build.
void CheckPanelTemplates(ContentCheck& check, const std::set<std::string>& registered) {
    const std::string file = "UIPanelType.json";
    std::optional<std::string> text = check.ReadText(file);
    if (!text) return;
    const nlohmann::json registry = nlohmann::json::parse(*text, nullptr, false);
    if (!registry.is_object() || !registry.contains("infoList") || !registry["infoList"].is_array()) {
        check.Problem(file, "is not an object with an \"infoList\" array");
        return;
    }
    std::set<UIPanelType> listed;
    for (const nlohmann::json& info : registry["infoList"]) {
        const auto text = [&](const char* key) {
            return info.is_object() && info.contains(key) && info[key].is_string()
                       ? info[key].get<std::string>()
                       : std::string();
        };
        const std::string type = text("panelTypeString");
        const std::string path = text("path");
        const std::optional<UIPanelType> known = PanelTypeFromName(type);
        if (!known) {
            check.Problem(file, "\"" + type + "\" is no panel type");
            continue;
        }
        listed.insert(*known);
        if (registered.count(path)) continue;
        if (kPanelsNotBuiltYet.count(path))
            check.Known(file, type + ": the template \"" + path + "\" does not exist yet");
        else
            check.Problem(file, type + ": names the template \"" + path + "\", which is not registered");
    }
    for (int i = 0; i < kUIPanelTypeCount; ++i)
        if (!listed.count(static_cast<UIPanelType>(i)))
            check.Problem(file, std::string("lists no template for ") +
                                    std::string(PanelTypeName(static_cast<UIPanelType>(i))));
}

}  // namespace

void CheckSceneContent(ContentCheck& check) {
    const std::set<std::string> registered = RegisteredTemplates(check.assetsRoot());
    CheckPanelTemplates(check, registered);

    if (auto boot = ReadScene(check, "Scenes/Boot.json", registered)) {
        NeedOne(check, "Scenes/Boot.json", *boot, "Player/Walker", "Player");
        NeedOne(check, "Scenes/Boot.json", *boot, "Camera/Main", "Main Camera");
    }

    std::optional<SettingData> config = check.Read<SettingData>("Data/Config.json");
    if (!config) return;
    std::set<std::string> seen;
    for (int n = 1; n <= config->MaxLevel; ++n) {
        std::optional<LevelData> level = check.Read<LevelData>(LevelManager::LevelFile(n));
        if (!level || level->LevelName.empty() || !seen.insert(level->LevelName).second) continue;
        const std::string file = "Scenes/" + level->LevelName + ".json";
        if (auto placed = ReadScene(check, file, registered)) CheckLevelScene(check, file, *placed);
    }
}

}  // namespace stompwalk
