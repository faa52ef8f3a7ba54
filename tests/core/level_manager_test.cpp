/*
 * Checks how the level manager fills its table from the numbered level files. Boot makes the
 * manager with an empty table, and the first frame, or a direct call of loadAllLevelData, reads as
 * many files as the MaxLevel setting says. The table goes by the LevelID inside a file, and a file
 * that is absent stops the game with a message.
 */
#include "core/level_manager.h"

#include <gtest/gtest.h>

#include "core/content_fault.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using test::AssetsCopy;
using test::Folder;
using test::GameStart;

TEST(LevelManagerTest, FirstFrameReadsEveryLevelOfTheChain) {
    Folder data("data");
    GameStart game(data.path());
    EXPECT_TRUE(game.lm().LevelTable.empty());
    game.Step();
    LevelManager& lm = game.lm();
    ASSERT_EQ(lm.LevelTable.size(), 20u);
    for (int id = 1; id <= 20; ++id) {
        const LevelData* level = lm.GetLevelDataByID(id);
        ASSERT_TRUE(level) << id;
        EXPECT_EQ(level->LevelName, "Level" + std::to_string(id));
        // The chain is closed: level 19 leads to 20, and 20 leads back to 1.
        EXPECT_EQ(level->NextLevelID, id == 20 ? 1 : id + 1);
    }
    EXPECT_EQ(lm.GetCurLevelData(), lm.GetLevelDataByID(1));
    EXPECT_EQ(lm.GetLevelDataByID(21), nullptr);
    EXPECT_EQ(lm.gameObject->scene(), game.rt.scenes.persistentScene());
}

TEST(LevelManagerTest, TheTableIsKeyedByLevelIDAndTheLaterFileWins) {
    AssetsCopy assets;
    Folder data("data");
    assets.Write("Data/Config.json", R"({"MaxLevel": 3})");
    assets.Write("Data/Level/Level1.json", R"({"LevelID": 7, "LevelName": "Seven"})");
    assets.Write("Data/Level/Level2.json", R"({"LevelID": 2, "LevelName": "First two"})");
    assets.Write("Data/Level/Level3.json", R"({"LevelID": 2, "LevelName": "Second two"})");
    GameStart game(assets.path(), data.path());
    LevelManager& lm = game.lm();
    lm.loadAllLevelData();
    // Three files give two entries: 7 from the first, and 2 from the second, which the third then
    // replaces.
    EXPECT_EQ(lm.LevelTable.size(), 2u);
    EXPECT_EQ(lm.GetLevelDataByID(7)->LevelName, "Seven");
    EXPECT_EQ(lm.GetLevelDataByID(2)->LevelName, "Second two");
    EXPECT_EQ(lm.GetLevelDataByID(1), nullptr);
    EXPECT_EQ(lm.GetCurLevelData(), nullptr) << "CurLevelID 1 is in no file's LevelID";
}

TEST(LevelManagerTest, AMissingLevelFileStopsTheGameNamingIt) {
    AssetsCopy assets;
    Folder data("data");
    assets.Remove("Data/Level/Level13.json");
    GameStart game(assets.path(), data.path());
    game.Step();
    ASSERT_TRUE(GameStopped(game.rt));
    EXPECT_EQ(ContentFault::Of(game.rt).message(), "Data/Level/Level13.json: is missing");
    // Loading goes on past the gap: 20 files less the absent one.
    EXPECT_EQ(game.lm().LevelTable.size(), 19u);
}

}  // namespace
}  // namespace stompwalk
