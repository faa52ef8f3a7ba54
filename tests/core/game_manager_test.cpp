/*
 * Starts the game on temporary folders and checks what its manager loads, changes, saves and sets
 * aside. A case usually boots a GameStart, acts on the manager that gm() returns, then compares
 * its fields with the JSON on disk. The Folder is declared before the GameStart, so the runtime is
 * destroyed first and the files go last. Two starts on one Folder stand for two sessions of the
 * same player, with nothing but the files passing between them. Cases that alter or remove content
 * do so in an AssetsCopy and finish the change before the start that should see it.
 */
#include "core/game_manager.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/content_fault.h"
#include "core/game_event_manager.h"
#include "engine/core/scene.h"
#include "engine/services/localization.h"
#include "engine/services/save_file.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using nlohmann::json;
using test::AssetsCopy;
using test::Folder;
using test::GameStart;

// The order matters: the test of unchanged saves takes index 0 for the player's file and index 1
// for the settings.
const char* const kSaveFiles[] = {"PlayerData.es3", "Config.es3", "SpecialPrizePool.es3"};

// Reads the file itself rather than the manager's memory, so a match proves that a save took
// place. A missing or empty file fails in parse and a missing key fails in at(), both by throwing.
json SavedRecord(const Folder& data, const char* file, const char* key) {
    return json::parse(test::ReadText(data / file)).at(key);
}

// Tells a replaced file from an untouched one: a save that puts a new file in place changes the
// inode, even where the text would be the same.
ino_t Inode(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

// Takes the expected prizes straight from the content, independently of the manager. They keep the
// order of the file, because the vectors are compared element by element.
std::vector<LotteryData> SpecialPrizesOf(const std::filesystem::path& assets) {
    auto table = JsonHelper::LoadJson<LotteryDataTable>((assets / "Data/LotteryData.json").string());
    std::vector<LotteryData> special;
    for (auto& p : table->Datas)
        if (p.IsSpecial) special.push_back(p);
    return special;
}

TEST(GameManagerTest, FirstStartTakesTheContentFilesAndSavesAllThree) {
    Folder data("data");
    GameStart game(data.path());
    ASSERT_TRUE(game.booted);
    GameManager& gm = game.gm();

    auto content = JsonHelper::LoadJson<PlayerData>(Tools::InitAssetPath() + "/Data/PlayerData.json");
    EXPECT_EQ(gm.Player, *content);
    EXPECT_EQ(gm.Setting.MaxLevel, 20);
    EXPECT_EQ(gm.SpecialPrizePool.Datas, SpecialPrizesOf(engine::test::Headless::AssetsRoot()));
    for (const char* file : kSaveFiles)
        EXPECT_TRUE(std::filesystem::exists(data / file)) << file;
    // No save is called here, so these three reads show that the start itself wrote the records.
    EXPECT_EQ(ReadRecord<PlayerData>(SavedRecord(data, "PlayerData.es3", "User")), gm.Player);
    EXPECT_EQ(ReadRecord<SettingData>(SavedRecord(data, "Config.es3", "Setting")), gm.Setting);
    EXPECT_EQ(ReadRecord<LotteryDataTable>(SavedRecord(data, "SpecialPrizePool.es3", "SpecialPrizePool")),
              gm.SpecialPrizePool);

    // The rest of the creation steps.
    // The Boot scene stores its own rate on the manager: 60 for the desktop.
    EXPECT_EQ(game.rt.time.targetFrameRate, 60);
    EXPECT_EQ(gm.SkinUnlockDatas.at(gm.Player.ShoeUnlockLevel).CurID, gm.Player.ShoeUnlockLevel);
    EXPECT_FALSE(gm.FootUnlockDatas.empty());
    EXPECT_FALSE(gm.LineUnlockDatas.empty());
    EXPECT_FALSE(gm.CommonPrizePool.empty());
    for (auto& p : gm.CommonPrizePool)
        EXPECT_FALSE(p.IsSpecial);
    // On a first start the full table holds both pools, with no prize lost between them.
    EXPECT_EQ(gm.LotteryDatas.size(), gm.CommonPrizePool.size() + gm.SpecialPrizePool.Datas.size());
    EXPECT_EQ(game.rt.Get<engine::Localization>().CurrentLanguage(), "Chinese");
    // Skin 0 is missing from the list because the player owns it from the start.
    EXPECT_EQ(gm.NotUnlockSkin, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(gm.isFirst);
    EXPECT_EQ(gm.gameObject->scene(), game.rt.scenes.persistentScene());
    EXPECT_TRUE(GameEventManager::Instance().HasEntry(EventID::UpdateGameState));
}

TEST(GameManagerTest, SecondStartReadsTheSaves) {
    Folder data("data");
    // Lives outside the block below because the manager's own record ends with the first runtime.
    PlayerData first;
    {
        GameStart game(data.path());
        GameManager& gm = game.gm();
        // A plain assignment, which the insertions below carry to disk because they save the whole
        // player record.
        gm.Player.Score = 777;
        gm.InsertSkinItemToBag(6);  // also a prize of the special pool
        gm.InsertFootItemToBag(4);
        gm.AddStarFragments(9, 2);
        first = gm.Player;
    }
    GameStart game(data.path());
    GameManager& gm = game.gm();
    EXPECT_EQ(gm.Player, first);
    EXPECT_EQ(gm.Player.Score, 777);
    // True while the special pool still holds the prize, so a skin that was inserted into a bag
    // gives false.
    auto won = [&](int type, int id) {
        return std::any_of(gm.SpecialPrizePool.Datas.begin(), gm.SpecialPrizePool.Datas.end(),
                           [&](const LotteryData& p) { return p.ItemType == type && p.ItemID == id; });
    };
    EXPECT_FALSE(won(ItemType::Shoe, 6));
    EXPECT_FALSE(won(ItemType::Foot, 4));
    // Foot skin 4 was inserted but line skin 4 was not: the same ItemID under another kind must
    // stay in the pool.
    EXPECT_TRUE(won(ItemType::Line, 4));
    EXPECT_EQ(std::count(gm.NotUnlockSkin.begin(), gm.NotUnlockSkin.end(), 6), 0);
    EXPECT_EQ(gm.StarSkin(9)->CurCount, 2);
}

TEST(GameManagerTest, AnExistingSaveKeepsItsSettingsAndPrizesWhileCommonPrizesComeFromContent) {
    AssetsCopy assets;
    // This start exists only to write the save files, and it ends before the content is changed.
    Folder data("data");
    { GameStart first(assets.path(), data.path()); }

    // The content changes after the player's first start.
    assets.Write("Data/Config.json", R"({"IsEnableSound": false, "IsEnableVibrate": false, "MaxLevel": 3})");
    auto lottery = JsonHelper::LoadJson<LotteryDataTable>((assets / "Data/LotteryData.json").string());
    // Must be counted before the new table is written, since the helper reads the file and would
    // otherwise include prize 90.
    const std::size_t specials = SpecialPrizesOf(assets.path()).size();
    lottery->Datas.push_back({.ID = 90, .ItemID = 2, .ItemType = ItemType::Shoe, .IsSpecial = true});
    // IsSpecial is left at its default, so this prize joins the common pool, and as the last entry
    // it is the one back() returns below.
    lottery->Datas.push_back({.ID = 91, .Num = 999});
    assets.Write("Data/LotteryData.json", json(*lottery).dump());

    GameStart game(assets.path(), data.path());
    GameManager& gm = game.gm();
    // The content now says 3; 20 is the value the first start saved.
    EXPECT_EQ(gm.Setting.MaxLevel, 20);
    EXPECT_TRUE(gm.Setting.IsEnableSound);
    EXPECT_EQ(gm.SpecialPrizePool.Datas.size(), specials) << "a new special prize does not reach the save";
    EXPECT_EQ(gm.CommonPrizePool.back().Num, 999) << "common prizes come from the content every start";
    // The full table is built from the content, so it knows prize 90 although the saved special
    // pool does not.
    EXPECT_EQ(gm.LotteryDatas.count(90), 1u);
}

TEST(GameManagerTest, InsertingAnOwnedShoeSkinKeepsTheBagFreeOfDuplicates) {
    Folder data("data");
    GameStart game(data.path());
    GameManager& gm = game.gm();
    std::vector<int> worn;
    GameEventManager::Instance().AddListener(
        EventID::UpdatePlayerSkin,
        EventDelegateCallBack(&worn, "wear", [&](const EventInfo& e) { worn.push_back(e.As<int>()); }));

    gm.InsertSkinItemToBag(4);
    gm.InsertSkinItemToBag(2);
    // Inserting an owned skin still wears it and raises the event; only the bag stays as it was.
    // The bag goes from {0} to {0, 4}, then {0, 4, 2}, and keeps that, while the worn shoe goes 4,
    // 2, 4.
    gm.InsertSkinItemToBag(4);
    EXPECT_EQ(gm.Player.ShoeBag, (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(gm.Player.ShoeID, 4);
    EXPECT_EQ(worn, (std::vector<int>{4, 2, 4}));
    EXPECT_EQ(ReadRecord<PlayerData>(SavedRecord(data, "PlayerData.es3", "User")).ShoeBag, gm.Player.ShoeBag);
}

TEST(GameManagerTest, EverySkinInsertedLeavesNothingToUnlock) {
    Folder data("data");
    GameStart game(data.path());
    GameManager& gm = game.gm();
    // Counts down so that skin 0 is inserted last and ends up worn. It was owned already, so the
    // bag holds 12 skins and not 13.
    for (int id = 11; id >= 0; --id)
        gm.InsertSkinItemToBag(id);
    EXPECT_TRUE(gm.NotUnlockSkin.empty());
    EXPECT_EQ(gm.Player.ShoeBag.size(), 12u);
    EXPECT_EQ(gm.Player.ShoeID, 0);
}

TEST(GameManagerTest, EachInsertionRemovesOnlyPrizesOfItsOwnKind) {
    Folder data("data");
    GameStart game(data.path());
    GameManager& gm = game.gm();
    // All four share ItemID 3, so only the kind can tell them apart. Two are foot prizes, which
    // shows that an insertion removes every match and not just the first.
    gm.SpecialPrizePool.Datas = {{.ID = 1, .ItemID = 3, .ItemType = ItemType::Shoe, .IsSpecial = true},
                                 {.ID = 2, .ItemID = 3, .ItemType = ItemType::Foot, .IsSpecial = true},
                                 {.ID = 3, .ItemID = 3, .ItemType = ItemType::Line, .IsSpecial = true},
                                 {.ID = 4, .ItemID = 3, .ItemType = ItemType::Foot, .IsSpecial = true}};
    std::vector<std::pair<EventID, int>> raised;
    auto record = [&](EventID id) {
        // The id is captured by value because the parameter is gone by the time the event is
        // raised; the vector is captured by reference to collect from both listeners.
        GameEventManager::Instance().AddListener(
            id, EventDelegateCallBack(&raised, "record", [&raised, id](const EventInfo& e) {
                raised.push_back({id, e.As<int>()});
            }));
    };
    record(EventID::UpdatePlayerFoot);
    record(EventID::UpdatePlayerLine);

    gm.InsertFootItemToBag(3);
    auto ids = [&] {
        std::vector<int> out;
        for (auto& p : gm.SpecialPrizePool.Datas)
            out.push_back(p.ID);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(gm.Player.FootID, 3);
    gm.InsertLineItemToBag(3);
    // The repeat adds nothing to the bag and finds no prize to remove, yet it raises its event
    // again, hence the two line entries in the expected list.
    gm.InsertLineItemToBag(3);
    EXPECT_EQ(ids(), (std::vector<int>{1}));
    EXPECT_EQ(gm.Player.LineBag, (std::vector<int>{0, 3}));
    EXPECT_EQ(raised, (std::vector<std::pair<EventID, int>>{{EventID::UpdatePlayerFoot, 3},
                                                            {EventID::UpdatePlayerLine, 3},
                                                            {EventID::UpdatePlayerLine, 3}}));
    EXPECT_EQ(gm.NotUnlockSkin.size(), 11u) << "foot and strap skins are not shoe skins";
    EXPECT_EQ(ReadRecord<LotteryDataTable>(SavedRecord(data, "SpecialPrizePool.es3", "SpecialPrizePool"))
                  .Datas.size(),
              1u);
}

// A star skin's counter is found by its skin and changed only through the manager, which saves; it stays
// within 0 to its MaxCount.
TEST(GameManagerTest, StarSkinCountersChangeThroughTheManagerAndSave) {
    Folder data("data");
    GameStart game(data.path());
    GameManager& gm = game.gm();
    // Compares addresses: the lookup returns the counter inside the player's bag, not a copy of
    // it.
    for (const PlayerStarSkinData& counter : gm.Player.StarSkinBag)
        EXPECT_EQ(gm.StarSkin(counter.SkinID), &counter);
    EXPECT_EQ(gm.StarSkin(42), nullptr);

    gm.AddStarFragments(10, 1);
    EXPECT_EQ(gm.AddStarFragments(10, 2)->CurCount, 3);
    EXPECT_EQ(gm.AddStarFragments(42, 1), nullptr) << "no such counter: nothing changes";
    EXPECT_EQ(ReadRecord<PlayerData>(SavedRecord(data, "PlayerData.es3", "User")).StarSkinBag[1].CurCount, 3)
        << "the change was saved";
    // Adding this to the current 3 in 64 bits would overflow, so the limit has to be applied
    // without forming the plain sum. The counter stops at its MaxCount of 4, and the -7 below then
    // stops at 0.
    EXPECT_EQ(gm.AddStarFragments(10, std::numeric_limits<std::int64_t>::max())->CurCount, 4);
    EXPECT_EQ(gm.AddStarFragments(10, -7)->CurCount, 0);

    gm.LoadData();  // a new record: the lookup reads it
    EXPECT_EQ(gm.StarSkin(10), &gm.Player.StarSkinBag[1]);
}

// The balance and the counters stop at their type's limit: a balance of the largest int took the next
// reward to a negative number (and the sanitizer build to an abort).
TEST(GameManagerTest, TheBalanceAndTheCountersSaturateAtTheirLimits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // The deltas are 64-bit and the balance is an int. The rows cover passing the top, landing
    // exactly on it, landing exactly on 0, passing below 0, the most negative delta and an
    // ordinary sum such as 100 - 30 = 70.
    const struct {
        int start;
        std::int64_t delta;
        int balance;
    } cases[] = {{kMax, 58, kMax},
                 {kMax - 1, 1, kMax},
                 {kMax, -kMax, 0},
                 {10, -30, 0},
                 {0, std::numeric_limits<std::int64_t>::min(), 0},
                 {100, -30, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        // A new folder for each row, so that no start loads the balance the row before it saved.
        Folder data("data");
        GameStart game(data.path());
        GameManager& gm = game.gm();
        gm.Player.Score = c.start;
        EXPECT_EQ(gm.AddScore(c.delta), c.balance);
        // AddScore saves by itself, so the file already holds the new balance.
        EXPECT_EQ(SavedRecord(data, "PlayerData.es3", "User")["Score"], c.balance);
    }

    Folder data("data");
    GameStart game(data.path());
    GameManager& gm = game.gm();
    gm.CurScore = kMax - 5;
    gm.AddLevelScore(10);
    EXPECT_EQ(gm.CurScore, kMax);
    gm.Player.MaxKeyCount = 3;
    gm.Player.CurKeyCount = 2;
    // The result tells whether the bar is full: 2 + 0 leaves it at 2 of 3, the huge gift stops at
    // 3 and fills it, and the huge loss stops at 0.
    EXPECT_FALSE(gm.AddKeys(0));
    EXPECT_TRUE(gm.AddKeys(kMax));
    EXPECT_EQ(gm.Player.CurKeyCount, 3);
    EXPECT_FALSE(gm.AddKeys(-kMax));
    EXPECT_EQ(gm.Player.CurKeyCount, 0);
    // Keys on the track count before the bar settles them, and stop at the largest int too.
    gm.PickUpKeys(kMax);
    gm.PickUpKeys(kMax);
    EXPECT_EQ(gm.Player.CurKeyCount, kMax);
    // Picking up keys does not stop at MaxKeyCount; settling brings the count down to 3 and
    // reports a full bar.
    EXPECT_TRUE(gm.SettleKeys());
    EXPECT_EQ(gm.Player.CurKeyCount, 3);
}

TEST(GameManagerTest, ASaveWithNothingChangedWritesNothing) {
    Folder data("data");
    GameStart game(data.path());
    GameManager& gm = game.gm();
    // Taken after the start has written all three files, so any later change of inode comes from
    // the SaveData calls below.
    std::vector<ino_t> before;
    for (const char* file : kSaveFiles)
        before.push_back(Inode(data / file));
    gm.SaveData();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Inode(data / kSaveFiles[i]), before[i]) << kSaveFiles[i];

    // Only the player's record differs now, so its file is replaced while the settings file keeps
    // its inode: the check for changes is made per file.
    gm.Player.Score += 1;
    gm.SaveData();
    EXPECT_NE(Inode(data / "PlayerData.es3"), before[0]);
    EXPECT_EQ(Inode(data / "Config.es3"), before[1]);
}

TEST(GameManagerTest, AnUnreadableSaveIsMovedAsideAndTheContentServes) {
    // The first text is not JSON at all; the second parses, but its Score is a string where a
    // number belongs. Both must end the same way.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"a record that does not fit", R"({"User": {"Score": "many"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder data("data");
        test::WriteText(data / "PlayerData.es3", c.text);
        GameStart game(data.path());
        EXPECT_FALSE(GameStopped(game.rt));
        EXPECT_EQ(game.gm().Player.Score, 0);
        EXPECT_EQ(game.gm().Player.CurLevelID, 1);
        int aside = 0;
        for (auto& entry : std::filesystem::directory_iterator(data.path())) {
            // The name only has to begin this way, as what follows the prefix is not fixed. The
            // file set aside must hold the unreadable text unchanged.
            if (entry.path().filename().string().rfind("PlayerData.es3.corrupt-", 0) != 0) continue;
            ++aside;
            EXPECT_EQ(test::ReadText(entry.path()), c.text);
        }
        EXPECT_EQ(aside, 1);
        // The start also wrote a new, readable save under the usual name; a missing or broken one
        // would throw here.
        EXPECT_NO_THROW(SavedRecord(data, "PlayerData.es3", "User"));
    }
}

TEST(GameManagerTest, AMissingOrMalformedContentFileStopsTheGameNamingIt) {
    // One file for each way to fail: removed, cut off in the middle, empty, and well formed with a
    // number in place of the list.
    const struct {
        const char* file;
        const char* text;  // null: removed
    } cases[] = {
        {"Data/PlayerData.json", nullptr},
        {"Data/Config.json", "{\"MaxLevel\": "},
        {"Data/SkinUnlock.json", ""},
        {"Data/LotteryData.json", R"({"Datas": 4})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        AssetsCopy assets;
        Folder data("data");
        // Tests the pointer, not the length: the empty string still writes an empty file, and only
        // null removes it.
        if (c.text)
            assets.Write(c.file, c.text);
        else
            assets.Remove(c.file);
        GameStart game(assets.path(), data.path());
        ASSERT_TRUE(GameStopped(game.rt));
        const std::vector<std::string>& problems = ContentFault::Of(game.rt).problems();
        // One bad file gives exactly one problem, whose text starts with the file's path under the
        // assets folder.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind(std::string(c.file) + ": ", 0), 0u) << problems[0];
    }
}

TEST(GameManagerTest, ManagerBaseFindsTheNamedObjectOrMakesIt) {
    // Uses a bare runtime without the game's boot, so no manager exists until the test places one.
    engine::test::Headless h;
    h.rt().log.muted = true;
    h.rt().scenes.CreateScene("Test");
    engine::GameObject* placed = engine::GameObject::New("GameManager");
    auto* manager = placed->AddComponent<GameManager>();
    EXPECT_EQ(&GameManager::Instance(), manager);

    engine::Destroy(placed);
    // The destroyed object needs a frame to go before the lookup is checked.
    h.Step();
    // TryInstance only looks, while Instance on the next line makes the object when there is none.
    EXPECT_EQ(GameManager::TryInstance(), nullptr);
    GameManager& made = GameManager::Instance();
    EXPECT_EQ(made.gameObject->name, "GameManager");
    EXPECT_EQ(&GameManager::Instance(), &made);
}

TEST(GameManagerTest, OnlyStartPreparesALevel) {
    Folder data("data");
    GameStart game(data.path());
    game.Step();
    GameManager& gm = game.gm();
    gm.CurScore = 40;
    // A change to Win stores the state and leaves the level's score alone; only Start sets it back
    // to 0.
    GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Win);
    EXPECT_EQ(gm.GameState, GameState::Win);
    EXPECT_EQ(gm.CurScore, 40);
    GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start);
    EXPECT_EQ(gm.GameState, GameState::Start);
    EXPECT_EQ(gm.CurScore, 0);
}

TEST(GameManagerTest, StartPlacesTheLevelsKeyOnceAndOnlyWhilePrizesRemain) {
    Folder data("data");
    GameStart game(data.path());
    // The level's key is made from this template, so it is registered before any Start is raised.
    // The counter below finds keys by the name "Key".
    game.rt.templates.Register("Prefabs/Key",
                               [](const json&) { return engine::GameObject::Create("KeyPickup"); });
    game.Step();
    GameManager& gm = game.gm();
    // Looks at the root objects of the loaded scenes, so a key placed under a parent would not be
    // counted.
    auto keys = [&] {
        int n = 0;
        for (auto* scene : game.rt.scenes.loadedScenes())
            for (auto& root : scene->roots())
                n += root->name == "Key";
        return n;
    };
    auto start = [] { GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start); };

    gm.Player.CurLevelID = 1;  // no key in this level
    start();
    EXPECT_EQ(keys(), 0);

    gm.Player.CurLevelID = 2;
    const LevelData* level = game.lm().GetCurLevelData();
    // Checks the content this test relies on, so that a level 2 without a key fails here and not
    // in the counts below.
    ASSERT_TRUE(level && level->HasKey);
    start();
    // The second Start finds the key still in place and must not add another.
    start();
    ASSERT_EQ(keys(), 1);
    engine::GameObject* key = engine::GameObject::Find("Key");
    EXPECT_EQ(key->transform->position(), engine::Vector3(level->KeyPosX, level->KeyPosY, level->KeyPosZ));

    engine::Destroy(key);
    // Lets the old key disappear first; otherwise it could still be counted, or keep a new one
    // from being placed, and the last check would prove nothing about the empty pool.
    game.Step();
    gm.SpecialPrizePool.Datas.clear();
    start();
    EXPECT_EQ(keys(), 0) << "no key while there is no special prize to win";
}

}  // namespace
}  // namespace stompwalk
