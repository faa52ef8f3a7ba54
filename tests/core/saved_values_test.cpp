// Saved values the content cannot serve are replaced by the content's before the game uses them, each
// change logged once; saves that cannot be read never stop a start or get written over.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/scene.h"
#include "tests/core/game_test_support.h"
#include "tests/support/unprivileged.h"

namespace stompwalk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::AssetsCopy;
using test::Folder;

// A start of the game whose log is kept, stepped until the first level scene is active.
struct Start {
    Start(const fs::path& assets, const fs::path& data)
        : rt(engine::Runtime::Options{.assetsRoot = assets, .dataDir = data}) {
        rt.log.muted = true;
        rt.log.Subscribe([this](const std::string& m, engine::LogType t) {
            if (t != engine::LogType::Info) lines.push_back(m);
        });
        RegisterGame(rt);
        booted = rt.Boot();
    }
    explicit Start(const fs::path& data) : Start(engine::test::Headless::AssetsRoot(), data) {}

    // Steps until a level scene is active, the game stopped or `frames` went by.
    bool PlaysALevel(int frames = 60) {
        for (int i = 0; i < frames && !GameStopped(rt); ++i) {
            rt.Frame(1.0f / 30.0f);
            const engine::Scene* scene = rt.scenes.activeScene();
            if (scene && scene->name.rfind("Level", 0) == 0) return true;
        }
        return false;
    }
    int Lines(const std::string& part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
    GameManager& gm() { return GameManager::Instance(); }

    engine::Runtime rt;
    std::vector<std::string> lines;
    bool booted = false;
};

json Saved(const Folder& data, const char* file, const char* key) {
    return json::parse(test::ReadText(data / file)).at(key);
}

// A saved MaxLevel beyond the level files stopped every start; one that is missing, null, 0 or negative
// left the game on the loading screen; 2147483647 hung it in the level loop.
TEST(SavedValuesTest, AMaxLevelOutsideTheLevelFilesIsTheContentsAndTheLevelLoads) {
    const char* cases[] = {R"({"MaxLevel": 21})",   R"({})",
                           R"({"MaxLevel": null})", R"({"MaxLevel": 0})",
                           R"({"MaxLevel": -3})",   R"({"MaxLevel": 2147483647})"};
    for (const char* setting : cases) {
        SCOPED_TRACE(setting);
        Folder data("data");
        test::WriteText(data / "Config.es3", std::string(R"({"Setting": )") + setting + "}");
        {
            Start game(data.path());
            ASSERT_TRUE(game.booted);
            EXPECT_EQ(game.gm().Setting.MaxLevel, 20);
            EXPECT_TRUE(game.PlaysALevel()) << ContentFault::Of(game.rt).message();
            EXPECT_EQ(LevelManager::Instance().LevelTable.size(), 20u);
            EXPECT_EQ(game.Lines("MaxLevel"), 1);
        }
        EXPECT_EQ(Saved(data, "Config.es3", "Setting")["MaxLevel"], 20);
        Start again(data.path());
        EXPECT_EQ(again.Lines("MaxLevel"), 0) << "logged once, then saved";
    }
}

// The content's own MaxLevel far beyond its files: the loop stops at the last file there is.
TEST(SavedValuesTest, AContentMaxLevelFarBeyondTheFilesDoesNotHang) {
    AssetsCopy assets;
    Folder data("data");
    assets.Write("Data/Config.json", R"({"IsEnableSound": true, "MaxLevel": 2147483647})");
    Start game(assets.path(), data.path());
    EXPECT_EQ(game.gm().Setting.MaxLevel, 20);
    EXPECT_TRUE(game.PlaysALevel());
    EXPECT_EQ(LevelManager::LevelFileCount(assets.path()), 20);
    assets.Write("Data/Level/Level35.json", "{}");
    assets.Write("Data/Level/Level036.json", "{}");
    assets.Write("Data/Level/Level99999999999.json", "{}");
    EXPECT_EQ(LevelManager::LevelFileCount(assets.path()), 35);
}

TEST(SavedValuesTest, ACurLevelIDWithoutARecordIsTheContentsAndTheLevelLoads) {
    for (int id : {0, -7, 21, 2147483647}) {
        SCOPED_TRACE(id);
        Folder data("data");
        test::WriteText(data / "PlayerData.es3", R"({"User": {"CurLevelID": )" + std::to_string(id) +
                                                     R"(, "Score": 40, "MaxKeyCount": 3}})");
        Start game(data.path());
        EXPECT_TRUE(game.PlaysALevel()) << ContentFault::Of(game.rt).message();
        EXPECT_EQ(game.gm().Player.CurLevelID, 1);
        EXPECT_EQ(game.gm().Player.Score, 40) << "the rest of the record stays";
        EXPECT_EQ(game.Lines("CurLevelID"), 1);
        EXPECT_EQ(Saved(data, "PlayerData.es3", "User")["CurLevelID"], 1);
    }
}

// Skins outside their tables, bags with unknown or repeated IDs and key counts out of range.
TEST(SavedValuesTest, SkinsBagsAndKeysOutsideTheirTablesAreTheContentsOrDropped) {
    Folder data("data");
    test::WriteText(data / "PlayerData.es3", R"({"User": {
        "CurLevelID": 2, "ShoeID": 42, "FootID": 6, "LineID": -1,
        "ShoeBag": [0, 3, 3, 99, -1, 5, 3], "FootBag": [0, 0, 7, 2], "LineBag": [1],
        "StarSkinBag": [{"SkinID": 9, "CurCount": 1, "MaxCount": 3}, {"SkinID": 77, "MaxCount": 1},
                        {"SkinID": 9, "CurCount": 2, "MaxCount": 3}],
        "ShoeUnlockLevel": 99, "FootUnlockLevel": 2, "LineUnlockLevel": -4,
        "MaxKeyCount": 3, "CurKeyCount": 9}})");
    {
        Start game(data.path());
        const PlayerData& p = game.gm().Player;
        EXPECT_EQ(p.CurLevelID, 2);
        EXPECT_EQ(p.ShoeID, 0);
        EXPECT_EQ(p.FootID, 0);
        EXPECT_EQ(p.LineID, 0);
        EXPECT_EQ(p.ShoeBag, (std::vector<int>{0, 3, 5}));
        EXPECT_EQ(p.FootBag, (std::vector<int>{0, 2}));
        EXPECT_EQ(p.LineBag, (std::vector<int>{1}));
        ASSERT_EQ(p.StarSkinBag.size(), 1u);
        EXPECT_EQ(p.StarSkinBag[0].CurCount, 1) << "the first counter of a skin keeps its place";
        EXPECT_EQ(game.gm().PlayerStarSkinDatas.size(), 1u);
        EXPECT_EQ(p.ShoeUnlockLevel, 1);
        EXPECT_EQ(p.FootUnlockLevel, 2);
        EXPECT_EQ(p.LineUnlockLevel, 1);
        EXPECT_EQ(p.CurKeyCount, 0);
        // A gift of an owned shoe keeps one of it.
        game.gm().InsertSkinItemToBag(3);
        EXPECT_EQ(game.gm().Player.ShoeBag, (std::vector<int>{0, 3, 5}));
        EXPECT_EQ(game.Lines("ShoeID 42"), 1);
        EXPECT_EQ(game.Lines("ShoeBag"), 1);
        EXPECT_EQ(game.Lines("CurKeyCount 9"), 1);
    }
    Start again(data.path());
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
    EXPECT_EQ(again.gm().Player.ShoeBag, (std::vector<int>{0, 3, 5}));

    Folder noKeys("data");
    test::WriteText(noKeys / "PlayerData.es3", R"({"User": {"MaxKeyCount": 0, "CurKeyCount": -1}})");
    Start keys(noKeys.path());
    EXPECT_EQ(keys.gm().Player.MaxKeyCount, 3);
    EXPECT_EQ(keys.gm().Player.CurKeyCount, 0);
}

// A kill during a save leaves a temporary; the next start removes it, and nothing else.
TEST(SavedValuesTest, StaleTemporariesOfEarlierRunsGoAtStart) {
    Folder data("data");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {".PlayerData.es3.tmp-2894", ".Config.es3.tmp-17", "notes.tmp-3"}) {
        test::WriteText(data / name, "{");
        fs::last_write_time(data / name, old);
    }
    Start game(data.path());
    EXPECT_FALSE(fs::exists(data / ".PlayerData.es3.tmp-2894"));
    EXPECT_FALSE(fs::exists(data / ".Config.es3.tmp-17"));
    EXPECT_TRUE(fs::exists(data / "notes.tmp-3"));
}

// A save the game may not read, in a folder where it cannot be moved aside: the game plays on the
// content's values, says so, and never writes over the file.
TEST(SavedValuesTest, ASaveThatCanBeNeitherReadNorMovedIsKeptAndTheGamePlaysOnTheContent) {
    Folder data("data");
    const std::string record = R"({"User": {"Score": 777, "CurLevelID": 3}})";
    const int result = engine::test::AsUnprivileged(data.path(), [&] {
        const fs::path save = data / "PlayerData.es3";
        test::WriteText(save, record);
        ::chmod(save.c_str(), 0);
        ::chmod(data.path().c_str(), 0555);
        int failed = 0;
        {
            Start game(data.path());
            if (!game.PlaysALevel()) failed |= 1;
            if (game.gm().Player.Score != 0 || game.gm().Player.CurLevelID != 1) failed |= 2;
            if (game.Lines("does not save over it") != 1) failed |= 4;
            if (game.gm().saveErrors == 0) failed |= 8;
        }
        ::chmod(data.path().c_str(), 0755);
        ::chmod(save.c_str(), 0644);
        if (test::ReadText(save) != record) failed |= 16;
        return failed;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace stompwalk
