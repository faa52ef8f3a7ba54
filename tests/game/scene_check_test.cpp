// stompwalk-check on the level scenes: the shipped ones pass; a broken copy names each fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/content_check.h"
#include "game/scene_check.h"
#include "tests/support/headless.h"

namespace stompwalk::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SceneProblems(const fs::path& root) {
    ContentCheck check(root);
    CheckSceneContent(check);
    std::vector<std::string> lines;
    for (const ContentProblem& p : check.problems())
        lines.push_back(p.Line());
    return lines;
}

TEST(SceneCheck, TheShippedScenesPass) {
    EXPECT_EQ(SceneProblems(engine::test::Headless::AssetsRoot()), std::vector<std::string>{});
}

TEST(SceneCheck, EachBrokenSceneIsNamed) {
    const fs::path root = fs::temp_directory_path() / ("stompwalk-scene-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(engine::test::Headless::AssetsRoot() / "Data", root / "Data", fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "Scenes", root / "Scenes", fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "UIPanelType.json", root / "UIPanelType.json");

    const auto edit = [&](const std::string& name, auto change) {
        const fs::path file = root / "Scenes" / (name + ".json");
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
        change(scene["objects"]);
        std::ofstream(file) << scene.dump(2);
    };
    const auto drop = [](const std::string& path) {
        return [path](nlohmann::json& objects) {
            objects.erase(
                std::remove_if(objects.begin(), objects.end(),
                               [&](const nlohmann::json& p) { return p.value("template", "") == path; }),
                objects.end());
        };
    };
    edit("Level2", drop("Track/End"));
    edit("Level3", drop("Track/AutoWalk"));
    edit("Level4", [](nlohmann::json& objects) { objects.push_back({{"template", "Items/Piano"}}); });
    edit("Level5", [](nlohmann::json& objects) {
        for (auto& p : objects)
            if (p["template"] == "Track/End") p["name"] = "Finish";
    });
    edit("Boot", drop("Player/Walker"));
    edit("Level8", drop("UI/KeyCanvas"));
    edit("Level9", drop("Effects/Fracture"));
    fs::remove(root / "Scenes/Level6.json");
    std::ofstream(root / "Scenes/Level7.json") << "{\"objects\": [";

    const std::vector<std::string> lines = SceneProblems(root);
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) == 0; });
    };
    EXPECT_TRUE(has("Scenes/Level2.json: needs one \"Track/End\", places 0"));
    EXPECT_TRUE(has("Scenes/Level3.json: needs one \"Track/AutoWalk\", places 0"));
    EXPECT_TRUE(has("Scenes/Level4.json: places the unknown template \"Items/Piano\""));
    EXPECT_TRUE(has("Scenes/Level5.json: names its \"Track/End\" \"Finish\", not \"T_end\""));
    EXPECT_TRUE(has("Scenes/Boot.json: needs one \"Player/Walker\", places 0"));
    EXPECT_TRUE(has("Scenes/Level6.json: is missing"));
    EXPECT_TRUE(has("Scenes/Level7.json: does not parse"));
    EXPECT_TRUE(has("Scenes/Level8.json: needs one \"UI/KeyCanvas\", places 0"));
    EXPECT_TRUE(has("Scenes/Level9.json: places "));
    EXPECT_TRUE(has("Scenes/Level9.json: places") &&
                std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                    return l.find("needs one \"Effects/Fracture\", places 0") != std::string::npos;
                }));
    EXPECT_EQ(lines.size(), 9u) << ::testing::PrintToString(lines);
    fs::remove_all(root);
}

// The panel registry: a type with no template, a template nobody registered and an unknown type are
// problems; the panels still to be built are listed as known and do not fail the check.
TEST(SceneCheck, EveryPanelOfTheRegistryNeedsATemplate) {
    const fs::path root = fs::temp_directory_path() / ("stompwalk-panel-check-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(engine::test::Headless::AssetsRoot() / "Data", root / "Data", fs::copy_options::recursive);
    fs::copy(engine::test::Headless::AssetsRoot() / "Scenes", root / "Scenes", fs::copy_options::recursive);
    nlohmann::json registry =
        nlohmann::json::parse(std::ifstream(engine::test::Headless::AssetsRoot() / "UIPanelType.json"));
    nlohmann::json& infos = registry["infoList"];
    for (auto& info : infos)
        if (info["panelTypeString"] == "Win") info["path"] = "UIPanel/WinPanel2";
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
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "UIPanelType.json: Win: names the template \"UIPanel/WinPanel2\", which is not registered",
                  "UIPanelType.json: \"Shop\" is no panel type",
                  "UIPanelType.json: lists no template for GiftBox"}));
    // Every panel is built: no known gaps are left.
    EXPECT_TRUE(check.known().empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace stompwalk::test
