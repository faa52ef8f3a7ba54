/*
 * Checks how the game's data records travel between C++ structs and JSON, and how lookups behave
 * when something is absent. Records are first converted in memory with json(record) and
 * ReadRecord, then parsed from text with ParseRecord, and finally loaded from files with
 * JsonHelper::LoadJson. Along that path the tests fix which input is tolerated (missing, null or
 * unknown members) and which is refused with a particular message. The last tests cover the assets
 * root of a run and DictionaryExtension::TryGet.
 */
#include "core/game_data.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/dictionary_extension.h"
#include "core/json_helper.h"
#include "core/tools.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using nlohmann::json;

// Fills all 19 members, the same ones the spelling test lists and counts, so a member added to
// PlayerData belongs here and there. ShoeBag is deliberately out of numeric order: {0, 5, 3} must
// come back in that order, not sorted.
PlayerData FullPlayer() {
    PlayerData p;
    p.ID = 7;
    p.Name = "Ada";
    p.Score = 1234;
    p.CurLevelID = 5;
    p.isFirst = true;
    p.ShoeID = 3;
    p.FootID = 2;
    p.LineID = 1;
    p.FootBag = {0, 2};
    p.ShoeBag = {0, 5, 3};
    p.LineBag = {1, 0};
    p.StarSkinBag = {{9, 2, 5}, {10, 0, 4}};
    p.ShoeUnlockLevel = 4;
    p.FootUnlockLevel = 2;
    p.LineUnlockLevel = 3;
    p.MaxKeyCount = 3;
    p.CurKeyCount = 2;
    p.CurUnlockProgress = 40.5f;
    p.MaxUnlockProgress = 100.0f;
    return p;
}

TEST(GameDataTest, EveryRecordRoundTripsThroughJson) {
    const PlayerData player = FullPlayer();
    // json(player) builds the value in memory, so this covers the member mapping in both
    // directions without writing or parsing any text.
    EXPECT_EQ(ReadRecord<PlayerData>(json(player)), player);
    // Music and shake default to on, as the old settings file further down shows. Setting them to
    // false here makes a member that is not carried over come back as true and fail the
    // comparison.
    const SettingData setting{.IsEnableSound = true,
                              .IsEnableMusic = false,
                              .IsEnableShake = false,
                              .IsEnableVibrate = false,
                              .MaxLevel = 17,
                              .WindowWidth = 450,
                              .WindowHeight = 800,
                              .IsFullScreen = true};
    EXPECT_EQ(ReadRecord<SettingData>(json(setting)), setting);
    // Exact equality is sound even for 2.8f, which binary cannot represent exactly: the library
    // stores it as a double, which holds each float value unchanged, and narrowing it again gives
    // the same float.
    const LevelData level{.LevelID = 4,
                          .NextLevelID = 5,
                          .LevelName = "Level4",
                          .NextLevelName = "Level5",
                          .PassScore = 9,
                          .IconID = 2,
                          .BGID = 1,
                          .HasKey = true,
                          .KeyPosX = 2.8f,
                          .KeyPosY = 1.0f,
                          .KeyPosZ = -3.25f};
    EXPECT_EQ(ReadRecord<LevelData>(json(level)), level);
    const UnlockDataTable chain{{{1, 2, "300", 300}, {2, 2, "MAX", 0}}};
    EXPECT_EQ(ReadRecord<UnlockDataTable>(json(chain)), chain);
    // The first prize sets its members explicitly, including an enum and a fraction; the second
    // leaves most at their defaults, which have to survive the trip too.
    const LotteryDataTable prizes{{{.ID = 1,
                                    .ItemID = 6,
                                    .ItemType = ItemType::Foot,
                                    .IsSpecial = true,
                                    .IsSingle = true,
                                    .Num = 0,
                                    .IconID = 3,
                                    .Probability = 0.1f},
                                   {.ID = 2, .Num = 50}}};
    EXPECT_EQ(ReadRecord<LotteryDataTable>(json(prizes)), prizes);
}

TEST(GameDataTest, MembersAreSpelledAsTheFilesHaveThem) {
    const json j = FullPlayer();
    for (const char* member :
         {"ID", "Name", "Score", "CurLevelID", "isFirst", "ShoeID", "FootID", "LineID", "FootBag", "ShoeBag",
          "LineBag", "StarSkinBag", "ShoeUnlockLevel", "FootUnlockLevel", "LineUnlockLevel", "MaxKeyCount",
          "CurKeyCount", "CurUnlockProgress", "MaxUnlockProgress"})
        EXPECT_TRUE(j.contains(member)) << member;
    // The loop alone would not notice an additional member. The size check does, so adding one to
    // the record fails here until the list and the count are updated.
    EXPECT_EQ(j.size(), 19u);
    EXPECT_TRUE(j["StarSkinBag"][0].contains("SkinID"));
    EXPECT_TRUE(json(UnlockDataTable{}).contains("Datas"));
}

TEST(GameDataTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // One input mixes the tolerated cases: unknown members at the top ("Hat", "Nested") and inside
    // a list element ("Extra"), absent ones such as "Name", and an explicit null for FootID, which
    // counts as absent and leaves 0.
    const PlayerData p = ReadRecord<PlayerData>(json::parse(R"({"Score": 40, "Hat": "red", "ShoeBag": [0, 4],
        "StarSkinBag": [{"SkinID": 9, "Extra": 1}], "Nested": {"a": 1}, "FootID": null})"));
    EXPECT_EQ(p.Score, 40);
    EXPECT_EQ(p.ShoeBag, (std::vector<int>{0, 4}));
    // An ASSERT, because the next line indexes the list and must not run if it is empty.
    ASSERT_EQ(p.StarSkinBag.size(), 1u);
    EXPECT_EQ(p.StarSkinBag[0], (PlayerStarSkinData{9, 0, 0}));
    EXPECT_EQ(p.FootID, 0);
    EXPECT_FALSE(p.isFirst);
    EXPECT_TRUE(p.Name.empty());

    // No StarSkinBag at all is an empty list, not a failure.
    EXPECT_TRUE(ReadRecord<PlayerData>(json::parse(R"({"ID": 1})")).StarSkinBag.empty());
    // An empty object is valid input and equals a default-constructed record.
    EXPECT_EQ(ReadRecord<SettingData>(json::object()), SettingData{});
    // A settings file from before the music and shake switches keeps both on.
    const SettingData old =
        ReadRecord<SettingData>(json::parse(R"({"IsEnableSound": false, "MaxLevel": 20})"));
    EXPECT_FALSE(old.IsEnableSound);
    EXPECT_TRUE(old.IsEnableMusic);
    EXPECT_TRUE(old.IsEnableShake);
}

// Each case pairs a text with the start of its expected message. The message spells the path from
// the outside in: with MaxCount wrong in the second list element it begins "StarSkinBag[1]:
// MaxCount: ". Where the expected text ends after the colon, the wording that follows is left
// open.
TEST(GameDataTest, AMemberOfTheWrongTypeIsAnErrorNamingIt) {
    const struct {
        const char* text;
        const char* names;
    } cases[] = {
        {R"({"Score": "lots"})", "Score: "},
        {R"({"ShoeBag": 3})", "ShoeBag: expected an array"},
        {R"({"ShoeBag": [0, "x"]})", "ShoeBag[1]: "},
        {R"({"StarSkinBag": [{"SkinID": 1}, {"MaxCount": []}]})", "StarSkinBag[1]: MaxCount: "},
        {R"({"StarSkinBag": [7]})", "StarSkinBag[0]: expected a JSON object"},
        {R"([1, 2])", "expected a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseRecord<PlayerData>(c.text, &error));
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with"; a name found later in the message would not pass.
        EXPECT_EQ(error.rfind(c.names, 0), 0u) << error;
    }
}

TEST(GameDataTest, ParseRecordRejectsEmptyAndMalformedText) {
    std::string error;
    // Text made of white space alone is reported as empty, not as a parse error.
    EXPECT_FALSE(ParseRecord<SettingData>("  \n", &error));
    EXPECT_EQ(error, "is empty");
    // The trailing comma makes this malformed: standard JSON does not allow it, and the parser is
    // not lenient about it.
    EXPECT_FALSE(ParseRecord<SettingData>(R"({"MaxLevel": 3,})", &error));
    EXPECT_EQ(error, "does not parse as JSON");
    EXPECT_EQ(ParseRecord<SettingData>(R"({"MaxLevel": 3})")->MaxLevel, 3);
    // A settings file from before the window was remembered.
    const auto old =
        ParseRecord<SettingData>(R"({"IsEnableSound": true, "IsEnableVibrate": true, "MaxLevel": 20})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->WindowWidth, 0);
    EXPECT_FALSE(old->IsFullScreen);
}

// Takes LoadJson through one good file and three bad ones. A missing file, an empty one and a
// broken one each give a different message, so the caller can tell them apart.
TEST(GameDataTest, LoadJsonReadsAContentFileByItsAddress) {
    test::Folder dir("json");
    test::WriteText(dir / "Config.json", R"({"IsEnableSound": true, "MaxLevel": 4})");
    test::WriteText(dir / "Empty.json", "");
    test::WriteText(dir / "Broken.json", "{");

    std::optional<SettingData> config = JsonHelper::LoadJson<SettingData>((dir / "Config.json").string());
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->IsEnableSound);
    EXPECT_EQ(config->MaxLevel, 4);

    std::string error;
    EXPECT_FALSE(JsonHelper::LoadJson<SettingData>((dir / "Missing.json").string(), &error));
    EXPECT_EQ(error, "is missing");
    EXPECT_FALSE(JsonHelper::LoadJson<SettingData>((dir / "Empty.json").string(), &error));
    EXPECT_EQ(error, "is empty");
    EXPECT_FALSE(JsonHelper::LoadJson<SettingData>((dir / "Broken.json").string(), &error));
    EXPECT_EQ(error, "does not parse as JSON");
}

TEST(GameDataTest, InitAssetPathIsTheRunsAssetsRoot) {
    engine::test::Headless h;
    std::optional<SettingData> config =
        JsonHelper::LoadJson<SettingData>(Tools::InitAssetPath() + "/Data/Config.json");
    ASSERT_TRUE(config);
    // Ties the test to the shipped Data/Config.json: changing MaxLevel there means changing the 20
    // here.
    EXPECT_EQ(config->MaxLevel, 20);
    // Callers append "/Data/..." themselves, as above, so the root must come without a closing
    // slash.
    EXPECT_NE(Tools::InitAssetPath().back(), '/');
}

// A missing key gives the value type's empty value: null for a pointer, "" for a string. The
// result alone therefore cannot tell a missing key from a stored empty value. The maps are const,
// so the lookup cannot insert the key it misses.
TEST(GameDataTest, TryGetGivesTheEmptyValueForAMissingKey) {
    int panel = 3;
    const std::map<int, int*> panels{{1, &panel}};
    EXPECT_EQ(DictionaryExtension::TryGet(panels, 1), &panel);
    EXPECT_EQ(DictionaryExtension::TryGet(panels, 2), nullptr);
    const std::map<std::string, std::string> paths{{"Main", "UI/Main"}};
    EXPECT_EQ(DictionaryExtension::TryGet(paths, "Main"), "UI/Main");
    EXPECT_EQ(DictionaryExtension::TryGet(paths, "Win"), "");
}

}  // namespace
}  // namespace stompwalk
