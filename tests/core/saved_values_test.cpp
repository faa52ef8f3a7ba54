// Saved values the content cannot serve are replaced by the content's before the game uses them, each
// change logged once; saves that cannot be read never stop a start or get written over.
#include <sys/stat.h>

#include <chrono>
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
    EXPECT_EQ(game.Lines("MaxLevel"), 1);
    EXPECT_EQ(LevelManager::LevelFileCount(assets.path()), 20);
    assets.Write("Data/Level/Level35.json", "{}");
    assets.Write("Data/Level/Level036.json", "{}");
    assets.Write("Data/Level/Level99999999999.json", "{}");
    EXPECT_EQ(LevelManager::LevelFileCount(assets.path()), 35);
    EXPECT_EQ(LevelManager::LevelFileNumbers(assets.path()).size(), 21u);
}

// One more copy of a level numbered 999999999, with a MaxLevel to match, hung the start in a loop over
// every number below it: the loop runs over the files there are, and the hole is one fault naming its
// first file.
TEST(SavedValuesTest, ALevelFileNumberedFarBeyondTheOthersIsOneFaultNotALoop) {
    AssetsCopy assets;
    assets.Write("Data/Level/Level999999999.json", test::ReadText(assets / "Data/Level/Level3.json"));
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "a saved MaxLevel" : "the content's MaxLevel");
        Folder data("data");
        if (saved)
            test::WriteText(data / "Config.es3", R"({"Setting": {"MaxLevel": 999999999}})");
        else
            assets.Write("Data/Config.json", R"({"IsEnableSound": true, "MaxLevel": 999999999})");
        const auto started = std::chrono::steady_clock::now();
        Start game(assets.path(), data.path());
        EXPECT_FALSE(game.PlaysALevel());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(ContentFault::Of(game.rt).message(),
                  "Data/Level/Level21.json: is missing, as are the 999999977 level files after it up to "
                  "Level999999998.json");
        EXPECT_EQ(ContentFault::Of(game.rt).problems().size(), 1u);
    }
    const auto holes = LevelManager::MissingLevelFiles({2, 3, 7, 9}, 8);
    ASSERT_EQ(holes.size(), 3u);
    EXPECT_EQ(holes[0], std::make_pair(std::string("Data/Level/Level1.json"), std::string("is missing")));
    EXPECT_EQ(holes[1].first, "Data/Level/Level4.json");
    EXPECT_EQ(holes[1].second, "is missing, as are the 2 level files after it up to Level6.json");
    EXPECT_EQ(holes[2].first, "Data/Level/Level8.json");
}

// A level record whose scene is the first scene started the game again every few frames, for ever.
TEST(SavedValuesTest, ALevelWhoseSceneIsNoLevelSceneIsAContentFaultNamingTheFile) {
    for (const char* scene : {"Boot", "", "../Scenes/Level2"}) {
        SCOPED_TRACE(scene);
        AssetsCopy assets;
        json level = json::parse(test::ReadText(assets / "Data/Level/Level1.json"));
        level["LevelName"] = scene;
        assets.Write("Data/Level/Level1.json", level.dump());
        Folder data("data");
        Start game(assets.path(), data.path());
        EXPECT_FALSE(game.PlaysALevel());
        EXPECT_TRUE(GameStopped(game.rt));
        EXPECT_EQ(ContentFault::Of(game.rt).message().rfind("Data/Level/Level1.json: LevelName", 0), 0u)
            << ContentFault::Of(game.rt).message();
    }
}

// A save naming its record twice kept the last one and wrote over the file: the first record, a
// player's balance and shoes, was gone without a copy.
TEST(SavedValuesTest, ASaveWithARepeatedMemberIsSetAsideWhole) {
    Folder data("data");
    const std::string text = R"({"User": {"Score": 220, "ShoeBag": [0, 1, 2, 3, 4]}, "User": {"Score": 5}})";
    test::WriteText(data / "PlayerData.es3", text);
    Start game(data.path());
    EXPECT_EQ(game.gm().Player.Score, 0) << "the content's record";
    EXPECT_EQ(game.Lines("holds the member \"User\" twice"), 1);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(data.path()))
        if (entry.path().filename().string().rfind("PlayerData.es3.corrupt-", 0) == 0) {
            ++copies;
            EXPECT_EQ(test::ReadText(entry.path()), text);
        }
    EXPECT_EQ(copies, 1);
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
        EXPECT_EQ(p.LineID, 1) << "the content's 0 is not in the bag: the bag's first";
        EXPECT_EQ(p.ShoeBag, (std::vector<int>{0, 3, 5}));
        EXPECT_EQ(p.FootBag, (std::vector<int>{0, 2}));
        EXPECT_EQ(p.LineBag, (std::vector<int>{1}));
        ASSERT_EQ(p.StarSkinBag.size(), 1u);
        EXPECT_EQ(p.StarSkinBag[0].CurCount, 1) << "the first counter of a skin keeps its place";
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

    for (const char* record :
         {R"({"MaxKeyCount": 0, "CurKeyCount": -1})", R"({"MaxKeyCount": 2147483647, "CurKeyCount": 5})"}) {
        SCOPED_TRACE(record);
        Folder noKeys("data");
        test::WriteText(noKeys / "PlayerData.es3", std::string(R"({"User": )") + record + "}");
        Start keys(noKeys.path());
        EXPECT_EQ(keys.gm().Player.MaxKeyCount, 3) << "the bar fills at the content's count";
        EXPECT_EQ(keys.gm().Player.CurKeyCount, 0);
    }
}

// Counters, the balance and the progress out of their range, a worn shoe with an empty bag, and prizes the
// content does not have: each replaced, logged once and saved.
TEST(SavedValuesTest, CountersWornSkinsAndPrizesOutsideTheContentAreReplaced) {
    Folder data("data");
    test::WriteText(data / "PlayerData.es3", R"({"User": {
        "Score": -40, "ShoeID": 3, "ShoeBag": [], "FootID": 2, "FootBag": [0, 1],
        "StarSkinBag": [{"SkinID": 9, "CurCount": -2, "MaxCount": 3}, {"SkinID": 10, "CurCount": 9, "MaxCount": 4},
                        {"SkinID": 11, "CurCount": 1, "MaxCount": 0}],
        "MaxUnlockProgress": -5, "CurUnlockProgress": -20, "MaxKeyCount": 3}})");
    test::WriteText(data / "SpecialPrizePool.es3", R"({"SpecialPrizePool": {"Datas": [
        {"ID": 1, "ItemID": -1, "ItemType": 1, "IsSpecial": true},
        {"ID": 2, "ItemID": 99, "ItemType": 2, "IsSpecial": true},
        {"ID": 2147483647, "ItemID": 2147483647, "ItemType": 1, "IsSpecial": true}]}})");
    {
        Start game(data.path());
        const PlayerData& p = game.gm().Player;
        EXPECT_EQ(p.Score, 0);
        EXPECT_EQ(p.ShoeBag, std::vector<int>{0});
        EXPECT_EQ(p.ShoeID, 0) << "an empty bag gets the content's shoe";
        EXPECT_EQ(p.FootID, 0) << "a foot skin not owned: the bag's first";
        ASSERT_EQ(p.StarSkinBag.size(), 3u);
        EXPECT_EQ(p.StarSkinBag[0].CurCount, 0);
        EXPECT_EQ(p.StarSkinBag[1].CurCount, 4);
        EXPECT_EQ(p.StarSkinBag[2].MaxCount, 5) << "the content's counter";
        EXPECT_EQ(p.StarSkinBag[2].CurCount, 1);
        EXPECT_EQ(p.MaxUnlockProgress, 100.0f);
        EXPECT_EQ(p.CurUnlockProgress, 0.0f);
        EXPECT_TRUE(game.gm().SpecialPrizePool.Datas.empty());
        for (const char* what : {"Score -40", "ShoeID 3", "FootID 2", "SkinID 9: CurCount -2",
                                 "SkinID 10: CurCount 9", "SkinID 11: MaxCount 0", "MaxUnlockProgress -5",
                                 "CurUnlockProgress -20", "prizes 1, 2, 2147483647"})
            EXPECT_EQ(game.Lines(what), 1) << what;
    }
    Start again(data.path());
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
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
// content's values, says so, and never writes over the file. The unprivileged body plays its own copy of
// the content: the clone's may sit under a folder only root may enter.
TEST(SavedValuesTest, ASaveThatCanBeNeitherReadNorMovedIsKeptAndTheGamePlaysOnTheContent) {
    Folder box("unprivileged");
    const fs::path assets = box / "assets";
    const fs::path dataPath = box / "data";
    fs::copy(engine::test::Headless::AssetsRoot(), assets, fs::copy_options::recursive);
    fs::create_directories(dataPath);
    const std::string record = R"({"User": {"Score": 777, "CurLevelID": 3}})";
    const int result = engine::test::AsUnprivileged(box.path(), [&] {
        const fs::path save = dataPath / "PlayerData.es3";
        test::WriteText(save, record);
        ::chmod(save.c_str(), 0);
        ::chmod(dataPath.c_str(), 0555);
        int failed = 0;
        {
            Start game(assets, dataPath);
            if (!game.PlaysALevel()) failed |= 1;
            if (game.gm().Player.Score != 0 || game.gm().Player.CurLevelID != 1) failed |= 2;
            if (game.Lines("does not save over it") != 1) failed |= 4;
            if (game.gm().saveErrors == 0) failed |= 8;
        }
        ::chmod(dataPath.c_str(), 0755);
        ::chmod(save.c_str(), 0644);
        if (test::ReadText(save) != record) failed |= 16;
        return failed;
    });
    if (result == engine::test::kFolderOutOfReach)
        GTEST_SKIP() << box.path() << " is out of reach of an unprivileged user, who cannot play there";
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace stompwalk
