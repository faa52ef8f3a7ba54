#include "game/content_check.h"

#include <sstream>

#include <algorithm>

#include <gtest/gtest.h>

#include "core/json_helper.h"
#include "game/autoplay_bot.h"
#include "game/play_check.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using nlohmann::json;
using test::AssetsCopy;

std::vector<std::string> Lines(const std::filesystem::path& root) {
    std::vector<std::string> out;
    for (const ContentProblem& p : CheckAllContent(root))
        out.push_back(p.Line());
    return out;
}

// Runs stompwalk-check on `root`; returns the exit status, and what it listed in `listed`.
int Check(const std::filesystem::path& root, std::string& listed) {
    // The error stream is not handed back, so tests using this helper see the listed problems
    // alone.
    std::ostringstream out, err;
    int status = RunContentCheck({root.string()}, out, err);
    listed = out.str();
    return status;
}

TEST(ContentCheckTest, TheShippedContentHasNoProblem) {
    std::string listed;
    EXPECT_EQ(Check(engine::test::Headless::AssetsRoot(), listed), 0);
    EXPECT_EQ(listed, "");
}

TEST(ContentCheckTest, ADeletedLevelFileIsNamed) {
    AssetsCopy assets;
    assets.Remove("Data/Level/Level7.json");
    std::string listed;
    EXPECT_EQ(Check(assets.path(), listed), 1);
    // Level 6 now leads nowhere.
    EXPECT_EQ(listed,
              "Data/Level/Level7.json: is missing\n"
              "Data/Level/Level6.json: NextLevelID 7 names no level\n");
}

TEST(ContentCheckTest, ARemovedUnlockStepIsNamed) {
    AssetsCopy assets;
    auto chain = JsonHelper::LoadJson<UnlockDataTable>((assets / "Data/FootUnlock.json").string());
    // The chain is followed from the player's starting level, so the gap is reported where an
    // earlier step still leads to it. The message names the starting point because that is where
    // the walk began.
    chain->Datas.erase(chain->Datas.begin() + 2);  // step 3
    assets.Write("Data/FootUnlock.json", json(*chain).dump());
    std::string listed;
    EXPECT_EQ(Check(assets.path(), listed), 1);
    EXPECT_EQ(
        listed,
        "Data/FootUnlock.json: step 3, reached from FootUnlockLevel 1 of Data/PlayerData.json, is not in the "
        "table\n");
}

TEST(ContentCheckTest, EveryKindOfProblemIsListedWithItsFile) {
    AssetsCopy assets;
    // Three levels remain valid targets, so CurLevelID 9 below names none. Level 2 does not parse,
    // which also leaves Level 1 with a next level that does not count.
    assets.Write("Data/Config.json", R"({"MaxLevel": 3})");
    assets.Write("Data/Level/Level2.json", "{ not json");
    assets.Write("Data/Level/Level3.json", R"({"LevelID": 3, "NextLevelID": 1, "LevelName": ""})");
    // One file with three faults: the current level, the strap chain's start and the key count.
    // FootUnlockLevel 1 is sound and must add no line.
    assets.Write("Data/PlayerData.json",
                 R"({"CurLevelID": 9, "ShoeUnlockLevel": 1, "FootUnlockLevel": 1, "LineUnlockLevel": 9,
                     "MaxKeyCount": 0, "MaxUnlockProgress": 100})");
    // The steps lead 1, 2, 1 and so on, so the walk has to notice a step it has already visited or
    // it would never end.
    assets.Write("Data/SkinUnlock.json",
                 R"({"Datas": [{"CurID": 1, "NextID": 2}, {"CurID": 2, "NextID": 1}]})");
    // Prize 1 has a type outside 1 to 3. Prize 2 has a valid type but an unknown shoe. Both are
    // special, which leaves the table without a common prize.
    assets.Write("Data/LotteryData.json",
                 R"({"Datas": [{"ID": 1, "IsSpecial": true, "ItemType": 4}, {"ID": 2, "IsSpecial": true,
                     "ItemType": 1, "ItemID": 30}]})");
    assets.Remove("Localization.json");
    const std::vector<std::string> expected = {
        "Data/PlayerData.json: MaxKeyCount must be greater than 0",
        "Data/Level/Level2.json: does not parse as JSON",
        "Data/Level/Level3.json: LevelName is empty",
        "Data/Level/Level1.json: NextLevelID 2 names no level",
        "Data/PlayerData.json: CurLevelID 9 names no level",
        "Data/SkinUnlock.json: the chain from ShoeUnlockLevel 1 of Data/PlayerData.json has no end: step 2 "
        "leads "
        "back to step 1",
        "Data/LineUnlock.json: step 9, reached from LineUnlockLevel 9 of Data/PlayerData.json, is not in the "
        "table",
        "Data/LotteryData.json: prize 1: ItemType 4 is no kind of skin (1 shoe, 2 foot, 3 strap)",
        "Data/LotteryData.json: prize 2: ItemID 30 is no shoe skin",
        "Data/LotteryData.json: holds no common (diamond) prize",
        "Localization.json: is missing",
    };
    EXPECT_EQ(Lines(assets.path()), expected);
}

TEST(ContentCheckTest, LanguageFilesParseAndHoldEveryIDATextCarries) {
    AssetsCopy assets;
    std::string english = test::ReadText(assets / "Language/English.txt");
    std::string chinese = test::ReadText(assets / "Language/Chinese.txt");
    // ID 213 (the loss screen's retry) goes from English, ID 242 gets a second line, and a faulty line and a
    // trailing line feed are added; ID 9000 is only in Chinese.
    english.replace(english.find("\n213=Retry"), 10, "\nbroken");
    english += "\n242=again\n";
    assets.Write("Language/English.txt", english);
    assets.Write("Language/Chinese.txt", chinese + "\n9000=x");
    // Line numbers of the faulty lines, counted in the file as written (it grows as texts are added).
    const auto lineOf = [&](std::size_t at) {
        return std::to_string(std::count(english.begin(), english.begin() + at, '\n') + 1);
    };
    const std::string broken = lineOf(english.find("\nbroken") + 1);
    // The empty line the trailing line feed makes.
    const std::string empty = lineOf(english.size());
    const std::vector<std::string> lines = Lines(assets.path());
    const std::vector<std::string> expected = {
        "Language/English.txt: line " + broken + " has no \"=\"; the game skips it",
        "Language/English.txt: line " + empty + " is empty; the game skips it",
        "Language/English.txt: ID 242 appears twice",
        "Language/English.txt: has no text for ID 213, which the template \"UIPanel/LossPanel\" (Text) shows",
        "Language/English.txt: lacks ID 213, which Language/Chinese.txt has",
        "Language/English.txt: lacks ID 9000, which Language/Chinese.txt has",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ContentCheckTest, AMissingFileIsListedOnceAndTheRestStillChecked) {
    AssetsCopy assets;
    assets.Remove("Data/PlayerData.json");
    assets.Remove("Data/Config.json");
    // The starting levels and the level count come from these two files. Checks that need them
    // must stay silent rather than add problems that only follow from the missing files.
    EXPECT_EQ(Lines(assets.path()),
              (std::vector<std::string>{"Data/PlayerData.json: is missing", "Data/Config.json: is missing"}));
}

TEST(ContentCheckTest, UsageAndAMissingFolder) {
    std::ostringstream out, err;
    EXPECT_EQ(RunContentCheck({"a", "b"}, out, err), 2);
    EXPECT_EQ(RunContentCheck({"/no/such/folder"}, out, err), 1);
    EXPECT_NE(out.str().find("/no/such/folder: is not a folder"), std::string::npos);
    EXPECT_EQ(RunContentCheck({"--play", "a", "b"}, out, err), 2);
    EXPECT_EQ(RunContentCheck({"--bogus"}, out, err), 2);
}

// One extra level file numbered 999999999 made the check list every number below it as missing (734 MB
// in a minute) and pass: the hole is one problem.
TEST(ContentCheckTest, AFarLevelFileNumberIsOneProblem) {
    AssetsCopy assets;
    assets.Write("Data/Level/Level999999999.json", test::ReadText(assets / "Data/Level/Level3.json"));
    assets.Write("Data/Config.json", R"({"IsEnableSound": true, "MaxLevel": 999999999})");
    const std::vector<std::string> lines = Lines(assets.path());
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   "Data/Level/Level21.json: is missing, as are the 999999977 level files after it up to "
                   "Level999999998.json"),
        1);
    EXPECT_LE(lines.size(), 4u) << ::testing::PrintToString(lines);
}

// The bot plays each level from a start of its own: one it cannot finish is named with its file; the
// others are won.
TEST(ContentCheckTest, PlayNamesTheLevelsTheBotCannotWin) {
    AssetsCopy assets;
    for (int n = 3; n <= 20; ++n)
        assets.Remove("Data/Level/Level" + std::to_string(n) + ".json");
    json config = json::parse(test::ReadText(assets / "Data/Config.json"));
    config["MaxLevel"] = 2;
    assets.Write("Data/Config.json", config.dump());
    json level = json::parse(test::ReadText(assets / "Data/Level/Level2.json"));
    level["NextLevelID"] = 1;
    assets.Write("Data/Level/Level2.json", level.dump());
    // Level 2's end marker sleeps: the walker walks on past it and never wins.
    json scene = json::parse(test::ReadText(assets / "Scenes/Level2.json"));
    for (json& p : scene["objects"])
        if (p.value("template", "") == "Track/End") p["active"] = false;
    assets.Write("Scenes/Level2.json", scene.dump());

    std::ostringstream out, err;
    EXPECT_EQ(RunContentCheck({"--play", assets.path().string()}, out, err), 1);
    const std::string listed = out.str();
    EXPECT_NE(
        listed.find("Data/Level/Level2.json: level 2 cannot be finished: the bot did not win it within"),
        std::string::npos)
        << listed;
    EXPECT_EQ(listed.find("Level1.json"), std::string::npos) << listed;
    EXPECT_NE(err.str().find("played 2 levels, won 1, in "), std::string::npos) << err.str();
}

// A level an editor holds is played beside the content without a file of it written there: the same
// frames win it as on disk, and a draft the bot cannot finish, or one the game would not start on, is
// named with the reason.
TEST(ContentCheckTest, ALevelNotOnDiskIsPlayedBesideTheContent) {
    const std::filesystem::path root = engine::test::Headless::AssetsRoot();
    const std::string levelText = test::ReadText(root / "Data/Level/Level1.json");
    const std::string name = json::parse(levelText)["LevelName"];
    const std::string sceneText = test::ReadText(root / "Scenes" / (name + ".json"));
    const auto sceneTime = std::filesystem::last_write_time(root / "Scenes" / (name + ".json"));
    const long bound = AutoplayFrameBudget(1);

    const LevelPlay onDisk = PlayLevel(root, 1, bound);
    ASSERT_TRUE(onDisk.won) << onDisk.why;
    const LevelPlay draft = PlayLevelDraft(root, 1, levelText, sceneText, bound);
    EXPECT_TRUE(draft.won) << draft.why;
    EXPECT_EQ(draft.frames, onDisk.frames);

    json scene = json::parse(sceneText);
    for (json& p : scene["objects"])
        if (p.value("template", "") == "Track/End") p["active"] = false;
    const LevelPlay asleep = PlayLevelDraft(root, 1, levelText, scene.dump(), onDisk.frames * 2);
    EXPECT_FALSE(asleep.won);
    EXPECT_NE(asleep.why.find("the bot did not win it within"), std::string::npos) << asleep.why;

    json beyond = json::parse(levelText);
    beyond["LevelID"] = 999;
    const struct {
        int number;
        std::string level;
        std::string scene;
        const char* why;
    } refused[] = {
        {1, "{", sceneText, "its level text does not read"},
        {1, R"({"LevelID": 1, "NextLevelID": 2, "LevelName": "Boot"})", sceneText, "is the first scene"},
        {999, beyond.dump(), sceneText, "the game played another level in its place"},
        // The game falls back to the first level when a scene does not load.
        {2, test::ReadText(root / "Data/Level/Level2.json"), "{",
         "the game played another level in its place"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.level);
        const LevelPlay play = PlayLevelDraft(root, c.number, c.level, c.scene, bound);
        EXPECT_FALSE(play.won);
        EXPECT_NE(play.why.find(c.why), std::string::npos) << play.why;
    }
    EXPECT_EQ(std::filesystem::last_write_time(root / "Scenes" / (name + ".json")), sceneTime);
}

}  // namespace
}  // namespace stompwalk
