#include "game/scene_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "core/ui_panel_type.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "game/boot.h"
#include "game/content_check.h"
#include "game/editor/level_rules.h"
#include "gameplay/player_controller.h"
#include "gameplay/scenery.h"

namespace stompwalk {
namespace {

// One placement with its place in the world (the parents' positions added; level scenes do not turn or
// scale their groups).
struct Placement {
    std::string path;  // the template, "" for an empty object
    std::string name;
    double x = 0.0, y = 0.0, z = 0.0;
    nlohmann::json fields;
    // Active with its parents; turned by its own rotation or a parent's.
    bool active = true;
    bool turned = false;
};

// What one scene file places, by template and by name, its subtrees included.
struct Placements {
    std::map<std::string, int> templates;
    std::map<std::string, int> names;
    // Template path -> the names it was placed under.
    std::multimap<std::string, std::string> named;
    std::vector<Placement> all;
    // The placements of the pianos, whose keys sink to a world height of the scene's choosing.
    std::vector<nlohmann::json> pianos;
    nlohmann::json settings;
};

void Collect(const nlohmann::json& placements, Placements& out, double px = 0.0, double py = 0.0,
             double pz = 0.0, bool active = true, bool turned = false) {
    for (const nlohmann::json& p : placements) {
        Placement placed;
        placed.active = active && p.value("active", true);
        const nlohmann::json rotation = p.value("rotation", nlohmann::json::array({0.0, 0.0, 0.0}));
        placed.turned = turned || std::any_of(rotation.begin(), rotation.end(),
                                              [](const nlohmann::json& a) { return a.get<double>() != 0.0; });
        placed.name = p.value("name", "");
        if (p.contains("template")) {
            placed.path = p["template"].get<std::string>();
            out.templates[placed.path] += 1;
            out.named.emplace(placed.path, placed.name);
            if (placed.path == "Items/Piano") out.pianos.push_back(p);
        }
        if (!placed.name.empty()) out.names[placed.name] += 1;
        const nlohmann::json at = p.value("position", nlohmann::json::array({0.0, 0.0, 0.0}));
        placed.x = px + at[0].get<double>();
        placed.y = py + at[1].get<double>();
        placed.z = pz + at[2].get<double>();
        placed.fields = p.value("fields", nlohmann::json::object());
        if (p.contains("children"))
            Collect(p["children"], out, placed.x, placed.y, placed.z, placed.active, placed.turned);
        out.all.push_back(std::move(placed));
    }
}

std::optional<Placements> ParseScene(ContentCheck& check, const std::string& file, const std::string& text,
                                     const std::set<std::string>& registered) {
    nlohmann::json scene;
    if (std::string why = engine::SceneManager::ParseSceneFile(text, scene); !why.empty()) {
        check.Problem(file, why);
        return std::nullopt;
    }
    Placements placed;
    Collect(scene["objects"], placed);
    placed.settings = scene.value("settings", nlohmann::json::object());
    for (const auto& [path, count] : placed.templates)
        if (!registered.count(path)) check.Problem(file, "places the unknown template \"" + path + "\"");
    return placed;
}

std::optional<Placements> ReadScene(ContentCheck& check, const std::string& file,
                                    const std::set<std::string>& registered) {
    std::optional<std::string> text = check.ReadText(file);
    if (!text) return std::nullopt;
    return ParseScene(check, file, *text, registered);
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

// Seams: tiles overlap; a gap or a step larger than this stops the walker or drops it.
constexpr double kMaxGap = 0.05;
constexpr double kMaxStep = 0.3;
// How far anything may stand from the stretch of track the walker can reach.
constexpr double kMargin = 50.0;

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string At(const Placement& p) {
    return "\"" + (p.name.empty() ? p.path : p.name) + "\" at (" + Number(p.x) + ", " + Number(p.y) + ", " +
           Number(p.z) + ")";
}

double FieldOr(const nlohmann::json& fields, const char* key, double fallback) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_number() ? it->get<double>() : fallback;
}

// A stretch of walkable track under the feet: from `start` to `end` along z, its surface rising linearly
// from `y0` to `y1`.
struct Stretch {
    double start, end, y0, y1;
    std::string piece;
    double HeightAt(double z) const {
        if (end <= start) return y0;
        const double t = std::clamp((z - start) / (end - start), 0.0, 1.0);
        return y0 + (y1 - y0) * t;
    }
};

// The track pieces are long enough and wide enough to walk, the walker's start is on them, they run on
// without gaps or steps to the end marker, and nothing stands far from the stretch they cover.
void CheckTrack(ContentCheck& check, const std::string& file, const Placements& placed) {
    const double startX = PlayerController::kStartPosition.x;
    const double startZ = PlayerController::kStartPosition.z;
    // The feet walk 1.3 either side of the centre line; a shoe is about a unit wide.
    const double feetHalfSpan = 1.9;
    std::vector<Stretch> stretches;
    // The walker walks straight along z and meets only what is active: a piece or marker turned or
    // inactive is one it cannot use.
    for (const Placement& p : placed.all) {
        if (p.path.rfind("Track/", 0) != 0) continue;
        if (!p.active) check.Problem(file, At(p) + " is inactive, so the walker cannot use it");
        if (p.turned)
            check.Problem(file, At(p) + " is turned; track pieces and markers lie straight along z");
    }
    for (const Placement& p : placed.all) {
        const bool ground = p.path == "Track/Ground";
        const bool slope = p.path == "Track/Slope";
        const bool pitfall = p.path == "Track/Pitfall";
        if (!ground && !slope && !pitfall) continue;
        if (!p.active || p.turned) continue;
        const double length = FieldOr(p.fields, "length", ground ? 40.0 : slope ? 16.0 : 12.0);
        const double width = FieldOr(p.fields, "width", 10.0);
        const double rise = slope ? FieldOr(p.fields, "rise", 1.5) : 0.0;
        if (!(length >= kMinPieceLength))
            check.Problem(file, At(p) + ": length " + Number(length) + " is too short to walk (at least " +
                                    Number(kMinPieceLength) + ")");
        if (!(width >= kMinTrackWidth))
            check.Problem(file, At(p) + ": width " + Number(width) +
                                    " is too narrow for the feet (at least " + Number(kMinTrackWidth) + ")");
        if (slope && length > 0.0 && !(std::fabs(rise) <= kMaxSlopeGradient * length))
            check.Problem(file, At(p) + ": a rise of " + Number(rise) + " over " + Number(length) +
                                    " is too steep to walk (at most " + Number(kMaxSlopeGradient) +
                                    " per unit)");
        // A pitfall lies over ground and carries no one itself.
        if (pitfall || !(length > 0.0) || std::fabs(p.x - startX) + feetHalfSpan > width * 0.5) continue;
        stretches.push_back({p.z, p.z + length, p.y, p.y + rise, p.name.empty() ? p.path : p.name});
    }
    if (stretches.empty()) return;
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch& a, const Stretch& b) { return a.start < b.start; });

    // Walk the track from the start as far as it carries.
    const Stretch* first = nullptr;
    for (const Stretch& s : stretches)
        if (s.start <= startZ && s.end > startZ && (!first || s.end > first->end)) first = &s;
    if (!first) {
        check.Problem(file, "no track under the walker's start at z " + Number(startZ));
        return;
    }
    // Pieces behind the start that join it, for the box the level stands in.
    double trackStart = first->start;
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it)
        if (it->start < trackStart && it->end >= trackStart - kMaxGap) trackStart = it->start;
    // Past the end marker the track only has to be there for the finish; pieces further on are judged by
    // the box below, not as gaps.
    double endZ = -std::numeric_limits<double>::infinity();
    for (const Placement& p : placed.all)
        if (p.path == "Track/End") endZ = std::max(endZ, p.z);
    if (endZ == -std::numeric_limits<double>::infinity()) endZ = std::numeric_limits<double>::infinity();
    double reach = first->end;
    double height = first->y1;
    double low = std::min(first->y0, first->y1);
    double high = std::max(first->y0, first->y1);
    bool broken = false;
    for (const Stretch& s : stretches) {
        if (reach > endZ) break;
        if (s.end <= reach) continue;
        if (s.start > reach + kMaxGap) {
            check.Problem(file, "the track has a gap from z " + Number(reach) + " to z " + Number(s.start));
            broken = true;
            break;
        }
        // Where this piece takes over, its surface meets the one the walker is on.
        const double step = s.HeightAt(reach) - height;
        if (std::fabs(step) > kMaxStep) {
            check.Problem(file, "the track steps by " + Number(step) + " at z " + Number(reach) + " (\"" +
                                    s.piece + "\")");
            broken = true;
            break;
        }
        reach = s.end;
        height = s.y1;
        low = std::min({low, s.y0, s.y1});
        high = std::max({high, s.y0, s.y1});
    }

    // The end marker, and the auto-walk marker before it, stand on the stretch the walker can reach.
    for (const Placement& p : placed.all) {
        if (p.path != "Track/End" && p.path != "Track/AutoWalk") continue;
        const bool end = p.path == "Track/End";
        if (!(p.z > startZ && p.z <= reach)) {
            check.Problem(file, std::string(end ? "the end marker " : "the auto-walk marker ") + At(p) +
                                    " cannot be reached: the track runs from z " + Number(trackStart) +
                                    " to z " + Number(reach));
            continue;
        }
        const Stretch* under = nullptr;
        for (const Stretch& s : stretches)
            if (s.start <= p.z && s.end >= p.z && std::fabs(s.HeightAt(p.z) - p.y) <= 0.5) under = &s;
        if (!under || std::fabs(p.x - startX) > 1.0)
            check.Problem(file, std::string(end ? "the end marker " : "the auto-walk marker ") + At(p) +
                                    " is not on the track");
    }
    // Nothing stands far from that stretch: a far object is a mistake, and at 1e18 no float can place it.
    // A broken track has been named already; everything past the break would be "far".
    if (broken) return;
    for (const Placement& p : placed.all) {
        const bool near = p.z >= trackStart - kMargin && p.z <= reach + kMargin && p.y >= low - kMargin &&
                          p.y <= high + kMargin && std::fabs(p.x - startX) <= kMargin;
        if (!near)
            check.Problem(file, At(p) + " is far from the track (z " + Number(trackStart) + " to " +
                                    Number(reach) + ")");
    }
}

void CheckLevelScene(ContentCheck& check, const std::string& file, const Placements& placed) {
    // The walker's own rule: a rate it refuses, it does not walk at.
    if (auto it = placed.settings.find("MaxMoveRate"); it != placed.settings.end() && it->is_number())
        if (std::string why = PlayerController::WalkRateProblem(it->get<double>()); !why.empty())
            check.Problem(file, why);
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
    // A piano's keys rest on its frame (0.6 above its base) and sink to "minY", a world height: one copied
    // from a piano on other ground would leave them stuck or sinking into the track.
    for (const nlohmann::json& piano : placed.pianos) {
        const nlohmann::json& at = piano.value("position", nlohmann::json::array());
        const double y = at.is_array() && at.size() == 3 && at[1].is_number() ? at[1].get<double>() : 0.0;
        const nlohmann::json fields = piano.value("fields", nlohmann::json::object());
        const nlohmann::json minY =
            fields.is_object() ? fields.value("minY", nlohmann::json(0.25)) : nlohmann::json(0.25);
        if (!minY.is_number()) {
            check.Problem(file, "gives its piano a \"minY\" that is not a number");
        } else if (minY.get<double>() < y || minY.get<double>() >= y + 0.6) {
            std::ostringstream why;
            why << "lets the keys of its piano at height " << y << " sink to " << minY.get<double>()
                << ", outside its frame";
            check.Problem(file, why.str());
        }
    }
    if (placed.templates.count("Player/Walker"))
        check.Problem(file, "places a walker; the one of the first scene walks every level");
    // A world's theme that is none of those drawn would quietly show another.
    for (const Placement& p : placed.all) {
        if (p.path != "Track/Scenery" || !p.fields.is_object() || !p.fields.contains("theme")) continue;
        const nlohmann::json& theme = p.fields["theme"];
        const auto& themes = SceneryThemes();
        if (theme.is_string() && std::count(themes.begin(), themes.end(), theme.get<std::string>())) continue;
        std::string known;
        for (const std::string& t : themes)
            known += (known.empty() ? "" : ", ") + t;
        check.Problem(file, "gives its scenery the theme " + theme.dump() + ", which is none of " + known);
    }
    // Each field a template reads, within the bounds a level maker is held to. A piano's minY, a slope's
    // rise and a piece too short or too narrow to walk have their own messages, above and in CheckTrack.
    for (const Placement& p : placed.all) {
        const LevelKind* kind = FindLevelKind(p.path);
        if (!kind || !p.fields.is_object()) continue;
        for (const FieldRule& rule : kind->fields) {
            auto it = p.fields.find(rule.key);
            if (it == p.fields.end() || rule.key == "minY" || rule.key == "rise") continue;
            if ((rule.key == "length" || rule.key == "width") && it->is_number() &&
                !(it->get<double>() >= rule.min))
                continue;
            if (std::string why = FieldProblem(rule, *it, p.fields, p.y); !why.empty())
                check.Problem(file, At(p) + ": " + rule.key + " " + why);
        }
    }
    CheckTrack(check, file, placed);
}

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
        if (!registered.count(path))
            check.Problem(file, type + ": names the template \"" + path + "\", which is not registered");
    }
    for (int i = 0; i < kUIPanelTypeCount; ++i)
        if (!listed.count(static_cast<UIPanelType>(i)))
            check.Problem(file, std::string("lists no template for ") +
                                    std::string(PanelTypeName(static_cast<UIPanelType>(i))));
}

}  // namespace

std::set<std::string> RegisteredTemplates(const std::filesystem::path& assetsRoot) {
    // The registry is code: a run that is never booted lists it.
    engine::Runtime rt({.assetsRoot = assetsRoot, .dataDir = std::filesystem::temp_directory_path()});
    RegisterGame(rt);
    const std::vector<std::string> paths = rt.templates.Paths();
    return {paths.begin(), paths.end()};
}

void CheckLevelSceneText(ContentCheck& check, const std::string& file, const std::string& text,
                         const std::set<std::string>& registered) {
    if (auto placed = ParseScene(check, file, text, registered)) CheckLevelScene(check, file, *placed);
}

void CheckSceneContent(ContentCheck& check) {
    const std::set<std::string> registered = RegisteredTemplates(check.assetsRoot());
    CheckPanelTemplates(check, registered);

    if (auto boot = ReadScene(check, "Scenes/Boot.json", registered)) {
        NeedOne(check, "Scenes/Boot.json", *boot, "Player/Walker", "Player");
        NeedOne(check, "Scenes/Boot.json", *boot, "Camera/Main", "Main Camera");
        // The panels are made under the canvas the panel manager looks for.
        NeedOne(check, "Scenes/Boot.json", *boot, "UI/UICanvas", UIManager::kCanvasName);
    }

    std::optional<SettingData> config = check.Read<SettingData>("Data/Config.json");
    if (!config) return;
    std::set<std::string> seen;
    for (int n : LevelManager::LevelFileNumbers(check.assetsRoot())) {
        if (n > config->MaxLevel) break;
        std::optional<LevelData> level = check.Read<LevelData>(LevelManager::LevelFile(n));
        if (!level || !LevelManager::LevelSceneProblem(level->LevelName).empty() ||
            !seen.insert(level->LevelName).second)
            continue;
        const std::string file = "Scenes/" + level->LevelName + ".json";
        if (auto placed = ReadScene(check, file, registered)) CheckLevelScene(check, file, *placed);
    }
}

}  // namespace stompwalk
