// stompwalk-check on the level scenes: the shipped ones pass; a broken copy names each fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "game/content_check.h"
#include "game/scene_check.h"
#include "tests/support/headless.h"

namespace stompwalk::test {
namespace {

namespace fs = std::filesystem;

// Runs the scene part of the content check alone and gives its problems as printed lines, in the
// order they were found. The root need hold only what that part reads.
std::vector<std::string> SceneProblems(const fs::path& root) {
    ContentCheck check(root);
    CheckSceneContent(check);
    std::vector<std::string> lines;
    for (const ContentProblem& p : check.problems())
        lines.push_back(p.Line());
    return lines;
}

TEST(SceneCheck, TheShippedScenesPass) {
    // Compared as a list and not by its size, so a failure prints the problems themselves.
    EXPECT_EQ(SceneProblems(engine::test::Headless::AssetsRoot()), std::vector<std::string>{});
}

TEST(SceneCheck, EachBrokenSceneIsNamed) {
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // below clears what an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("stompwalk-scene-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(engine::test::Headless::AssetsRoot() / "Data", root / "Data", fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "Scenes", root / "Scenes", fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "UIPanelType.json", root / "UIPanelType.json");

    // Reads the scene, changes its object list in place and writes it back. Both streams are
    // temporaries that close with their statement, so a second edit of the same scene, as Boot
    // gets below, starts from the result of the first.
    const auto edit = [&](const std::string& name, auto change) {
        const fs::path file = root / "Scenes" / (name + ".json");
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
        change(scene["objects"]);
        std::ofstream(file) << scene.dump(2);
    };
    // Gives back a change for edit that removes the objects placed from this template. The path is
    // captured by value because the change is used after this call has returned; an object without
    // a template counts as having an empty one and stays.
    const auto drop = [](const std::string& path) {
        return [path](nlohmann::json& objects) {
            objects.erase(
                std::remove_if(objects.begin(), objects.end(),
                               [&](const nlohmann::json& p) { return p.value("template", "") == path; }),
                objects.end());
        };
    };
    // Level2 to Level11 get one fault each and Boot gets two, so a line in the result points to
    // one cause.
    edit("Level2", drop("Track/End"));
    edit("Level3", drop("Track/AutoWalk"));
    edit("Level4", [](nlohmann::json& objects) { objects.push_back({{"template", "Items/Gramophone"}}); });
    edit("Level5", [](nlohmann::json& objects) {
        for (auto& p : objects)
            if (p["template"] == "Track/End") p["name"] = "Finish";
    });
    // A piano lifted onto a plateau with the key floor of one on the ground.
    edit("Level10", [](nlohmann::json& objects) {
        // The lowest key height is compared with the piano's own height: 0.25 lies 1.25 under a
        // piano standing at 1.5.
        objects.push_back(
            {{"template", "Items/Piano"}, {"position", {2.8, 1.5, 40.0}}, {"fields", {{"minY", 0.25}}}});
    });
    edit("Level11", [](nlohmann::json& objects) {
        for (auto& p : objects)
            if (p["template"] == "Track/Scenery") p["fields"]["theme"] = "jungle";
    });
    edit("Boot", drop("Player/Walker"));
    // The panel manager finds the canvas by its name: renamed, no panel opens.
    edit("Boot", [](nlohmann::json& objects) {
        for (auto& p : objects)
            if (p.value("template", "") == "UI/UICanvas") p["name"] = "Canvas";
    });
    edit("Level8", drop("UI/KeyCanvas"));
    edit("Level9", drop("Effects/Fracture"));
    // One scene is gone and the next is cut off in the middle of its list. The check has to report
    // both and still go on to the other levels.
    fs::remove(root / "Scenes/Level6.json");
    std::ofstream(root / "Scenes/Level7.json") << "{\"objects\": [";

    const std::vector<std::string> lines = SceneProblems(root);
    const auto has = [&](const std::string& text) {
        // The text must stand at the start of the line, so the file's name is tested together with
        // the fault.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) == 0; });
    };
    EXPECT_TRUE(has("Scenes/Level2.json: needs one \"Track/End\", places 0"));
    EXPECT_TRUE(has("Scenes/Level3.json: needs one \"Track/AutoWalk\", places 0"));
    EXPECT_TRUE(has("Scenes/Level4.json: places the unknown template \"Items/Gramophone\""));
    EXPECT_TRUE(has("Scenes/Level5.json: names its \"Track/End\" \"Finish\", not \"T_end\""));
    EXPECT_TRUE(has("Scenes/Boot.json: needs one \"Player/Walker\", places 0"));
    EXPECT_TRUE(has("Scenes/Boot.json: names its \"UI/UICanvas\" \"Canvas\", not \"UICanvas\""));
    EXPECT_TRUE(has("Scenes/Level6.json: is missing"));
    EXPECT_TRUE(has("Scenes/Level7.json: does not parse"));
    EXPECT_TRUE(has("Scenes/Level8.json: needs one \"UI/KeyCanvas\", places 0"));
    EXPECT_TRUE(has("Scenes/Level9.json: places "));
    EXPECT_TRUE(has("Scenes/Level9.json: places") &&
                std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                    // The line for Level9 opens with what the scene places, and the template it
                    // lacks comes further on, so this part is looked for anywhere in the line.
                    return l.find("needs one \"Effects/Fracture\", places 0") != std::string::npos;
                }));
    EXPECT_TRUE(
        has("Scenes/Level10.json: lets the keys of its piano at height 1.5 sink to 0.25, outside its frame"));
    EXPECT_TRUE(
        has("Scenes/Level11.json: gives its scenery the theme \"jungle\", which is none of meadow, "
            "desert, candy, sea"));
    // Ten levels with one fault each and Boot with two make 12, so a fault that also drew a second
    // line, or a complaint about an untouched scene, would fail here.
    EXPECT_EQ(lines.size(), 12u) << ::testing::PrintToString(lines);
    // The expectations above carry on after a failure, so the folder is removed then too.
    fs::remove_all(root);
}

// The panel registry: a type with no template, a template nobody registered and an unknown type are
// problems.
TEST(SceneCheck, EveryPanelOfTheRegistryNeedsATemplate) {
    const fs::path root = fs::temp_directory_path() / ("stompwalk-panel-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(engine::test::Headless::AssetsRoot() / "Data", root / "Data", fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "Scenes", root / "Scenes", fs::copy_options::recursive);
    nlohmann::json registry =
        nlohmann::json::parse(std::ifstream(engine::test::Headless::AssetsRoot() / "UIPanelType.json"));
    // A reference into the registry, so the changes below are in what is written out.
    nlohmann::json& infos = registry["infoList"];
    // The type stays known but its template becomes a name that is not registered.
    for (auto& info : infos)
        if (info["panelTypeString"] == "Win") info["path"] = "UIPanel/WinPanel2";
    // Taking the entry out leaves a panel type the game knows without a template, the opposite of
    // the Shop entry below.
    infos.erase(std::remove_if(infos.begin(), infos.end(),
                               [](const nlohmann::json& i) { return i["panelTypeString"] == "GiftBox"; }),
                infos.end());
    infos.push_back({{"panelTypeString", "Shop"}, {"path", "UIPanel/ShopPanel"}});
    std::ofstream(root / "UIPanelType.json") << registry.dump(2);

    ContentCheck check(root);
    CheckSceneContent(check);
    std::vector<std::string> lines;
    for (const ContentProblem& p : check.problems())
        lines.push_back(p.Line());
    // The whole list is compared, in order: faults of the entries come first, as the file lists
    // them, then the type that has no entry.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "UIPanelType.json: Win: names the template \"UIPanel/WinPanel2\", which is not registered",
                  "UIPanelType.json: \"Shop\" is no panel type",
                  "UIPanelType.json: lists no template for GiftBox"}));
    fs::remove_all(root);
}

// Levels that cannot be finished, or that stall, pass no more: far-away or unreachable markers, track pieces
// too short, too narrow or too steep, gaps and steps in the track.
TEST(SceneCheck, LevelsThatCannotBeFinishedAreNamed) {
    const fs::path root = fs::temp_directory_path() / ("stompwalk-reach-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* part : {"Data", "Scenes"})
        fs::copy(engine::test::Headless::AssetsRoot() / part, root / part, fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "UIPanelType.json", root / "UIPanelType.json");
    using Change = std::function<void(nlohmann::json&)>;
    // Builds a change that applies to every top-level object of one template. Path and change are
    // captured by value, as the result is kept in the table of cases and called later.
    const auto each = [](const std::string& path, std::function<void(nlohmann::json&)> change) {
        return [=](nlohmann::json& objects) {
            for (auto& p : objects)
                if (p.value("template", "") == path) change(p);
        };
    };
    // Like the one above but returns after the first match, so a level with several slopes or
    // grounds has just one broken piece.
    const auto firstOf = [](const std::string& path, std::function<void(nlohmann::json&)> change) {
        return [=](nlohmann::json& objects) {
            for (auto& p : objects)
                if (p.value("template", "") == path) return change(p);
        };
    };
    // Each case has a level of its own, so the faults cannot mix, and the levels 11 to 13 are left
    // for the walk rates below.
    const struct {
        int level;
        Change change;
        const char* expect;
    } cases[] = {
        {1, each("Track/End", [](auto& p) { p["position"][0] = 1e9; }),
         "the end marker \"T_end\" at (1e+09, 0, 172) is not on the track"},
        {2, each("Track/End", [](auto& p) { p["position"][1] = -2147483648.0; }),
         "the end marker \"T_end\" at (2.8, -2.14748e+09, 194) is not on the track"},
        {3, each("Track/End", [](auto& p) { p["position"][2] = 1e9; }),
         "the end marker \"T_end\" at (2.8, 0, 1e+09) cannot be reached"},
        {4,
         [](auto& objects) {
             // A position just under the largest 64-bit integer: the check has to report it as far
             // away and finish, however far that is.
             objects.push_back({{"template", "Items/Can"}, {"position", {4.1, 0, 9.2e18}}});
         },
         "\"Items/Can\" at (4.1, 0, 9.2e+18) is far from the track"},
        {5, firstOf("Track/Slope", [](auto& p) { p["fields"]["length"] = 1.5; }),
         "\"SlopeUp\" at (2.8, 0, 25.5): length 1.5 is too short to walk"},
        {6, firstOf("Track/Slope", [](auto& p) { p["fields"]["rise"] = 8.0; }), "is too steep to walk"},
        {7, firstOf("Track/Ground", [](auto& p) { p["fields"]["width"] = 1.0; }),
         "is too narrow for the feet"},
        {8,
         [](auto& objects) {
             // The grounds beyond z 60 move 5 units on and the ones before stay, which opens a gap
             // between them. The objects come in through an auto parameter, so their type is a
             // dependent one and get needs the word template before it.
             for (auto& p : objects)
                 if (p.value("template", "") == "Track/Ground" &&
                     p["position"][2].template get<double>() > 60.0)
                     p["position"][2] = p["position"][2].template get<double>() + 5.0;
         },
         "the track has a gap from z"},
        {9,
         [](auto& objects) {
             // The grounds that begin behind z 0 carry the walker's start. At x 30 they are far to
             // the side of the centre line at 2.8, so nothing is left under it.
             for (auto& p : objects)
                 if (p.value("template", "") == "Track/Ground" &&
                     p["position"][2].template get<double>() < 0.0)
                     p["position"][0] = 30.0;
         },
         "no track under the walker's start"},
        {10,
         [](auto& objects) {
             // Raised to 2.5, the plateau lies 1 above the slope that leads to it, which is the
             // step the problem names.
             for (auto& p : objects)
                 if (p.value("name", "") == "Plateau") p["position"][1] = 2.5;
         },
         "the track steps by 1"},
        // What the walker cannot use: an end marker that is inactive or turned, pieces turned beyond
        // any direction.
        {14, each("Track/End", [](auto& p) { p["active"] = false; }),
         "\"T_end\" at (2.8, 0, 458) is inactive, so the walker cannot use it"},
        {15,
         each("Track/End",
              [](auto& p) {
                  // A number that parses but is no usable angle, so it is refused for its range
                  // and not as a turned marker.
                  p["rotation"] = {0.0, 1e30, 0.0};
              }),
         "\"rotation\" must be within -360 to 360 degrees"},
        {16,
         firstOf("Track/Slope",
                 [](auto& p) {
                     // Inside the range of angles, so this one reaches the rule that track pieces
                     // lie straight.
                     p["rotation"] = {0.0, 0.0, 5.0};
                 }),
         "is turned; track pieces and markers lie straight along z"},
        {17,
         firstOf("Track/Pitfall",
                 [](auto& p) {
                     p["rotation"] = {-1e30, 0.0, 0.0};
                 }),
         "\"rotation\" must be within -360 to 360 degrees"},
        {18,
         [](auto& objects) {
             // The marker itself stays active and goes under an inactive parent, so the check must
             // look into children and carry the parent's state down. The list copies the object
             // before the assignment replaces it.
             for (auto& p : objects)
                 if (p.value("template", "") == "Track/AutoWalk")
                     p = {{"name", "Off"}, {"active", false}, {"children", {p}}};
         },
         "is inactive, so the walker cannot use it"},
    };
    // The levels are all broken first and checked in one run below, which saves a pass over the
    // content for each case.
    for (const auto& c : cases) {
        const fs::path file = root / "Scenes" / ("Level" + std::to_string(c.level) + ".json");
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
        c.change(scene["objects"]);
        std::ofstream(file) << scene.dump(2);
    }
    // Walk rates the walker refuses: it would never get to the end (12 such levels passed the check).
    const double rates[] = {0.0, -1.0, 1e-30};
    for (int i = 0; i < 3; ++i) {
        const fs::path file = root / "Scenes" / ("Level" + std::to_string(11 + i) + ".json");
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
        // The rate belongs to the scene's settings and not to an object, so edits of the object
        // list do not reach it.
        scene["settings"]["MaxMoveRate"] = rates[i];
        std::ofstream(file) << scene.dump(2);
    }
    // One run for all 18 broken levels; a fault in one must not keep the others from being
    // reported.
    const std::vector<std::string> lines = SceneProblems(root);
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = "Scenes/Level" + std::to_string(11 + i) + ".json: MaxMoveRate ";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    // Searching backwards from position 0 can match only at the
                                    // start of the line, so this tests for the prefix.
                                    return l.rfind(prefix, 0) == 0 &&
                                           l.find("is outside 0.5 to 35") != std::string::npos;
                                }))
            << prefix << "\n"
            << ::testing::PrintToString(lines);
    }
    for (const auto& c : cases) {
        // The prefix includes ".json", so the lines of Level1 are not confused with those of
        // Level11.
        const std::string prefix = "Scenes/Level" + std::to_string(c.level) + ".json: ";
        // File and fault must be in the same line. The total is not counted here, so a broken
        // level may bring further problems with it.
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0 && l.find(c.expect) != std::string::npos;
        });
        EXPECT_TRUE(found) << prefix << c.expect << "\n" << ::testing::PrintToString(lines);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace stompwalk::test
