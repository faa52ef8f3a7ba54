#include "game/boot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "core/language_manager.h"
#include "engine/anim/camera.h"
#include "engine/physics/physics.h"
#include "game/autoplay_bot.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using nlohmann::json;
using test::AssetsCopy;
using test::Folder;

// One run of `stompwalk --headless --frames N --data-dir D`.
int HeadlessRun(const std::filesystem::path& data, long frames,
                const std::filesystem::path& assets = engine::test::Headless::AssetsRoot()) {
    // The runtime is destroyed on return, so callers read the save files after the run has fully
    // ended.
    engine::Runtime rt({.assetsRoot = assets, .dataDir = data});
    rt.log.muted = true;
    RegisterGame(rt);
    return RunHeadless(rt, frames);
}

// A runtime with the game registered, in a data folder of its own, to look into after a headless run.
struct GameRun {
    Folder data{"data"};
    engine::Runtime rt{{.assetsRoot = engine::test::Headless::AssetsRoot(), .dataDir = data.path()}};
    GameRun() {
        rt.log.muted = true;
        RegisterGame(rt);
    }
};

TEST(BootTest, AHeadlessRunLeavesTheThreeSaveFilesEachUnderItsKey) {
    Folder data("data");
    ASSERT_EQ(HeadlessRun(data.path(), 5), 0);
    const std::pair<const char*, const char*> files[] = {
        {"PlayerData.es3", "User"}, {"Config.es3", "Setting"}, {"SpecialPrizePool.es3", "SpecialPrizePool"}};
    for (auto [file, key] : files) {
        SCOPED_TRACE(file);
        json doc = json::parse(test::ReadText(data / file));
        ASSERT_TRUE(doc.is_object());
        // Checked before doc[key], because indexing a mutable json object adds a missing key with
        // a null value.
        EXPECT_EQ(doc.size(), 1u);
        EXPECT_TRUE(doc[key].is_object());
    }
}

TEST(BootTest, ASecondRunReadsBackWhatTheSaveHolds) {
    Folder data("data");
    ASSERT_EQ(HeadlessRun(data.path(), 2), 0);
    json doc = json::parse(test::ReadText(data / "PlayerData.es3"));
    // The score is changed between the runs. A second run that ignored the save would write a
    // fresh player's 0 over it.
    doc["User"]["Score"] = 4321;
    test::WriteText(data / "PlayerData.es3", doc.dump());
    ASSERT_EQ(HeadlessRun(data.path(), 2), 0);
    EXPECT_EQ(json::parse(test::ReadText(data / "PlayerData.es3"))["User"]["Score"], 4321);
}

TEST(BootTest, GarbageInThePlayersSaveGivesACleanStart) {
    Folder data("data");
    test::WriteText(data / "PlayerData.es3", "garbage{{");
    ASSERT_EQ(HeadlessRun(data.path(), 2), 0);
    EXPECT_EQ(json::parse(test::ReadText(data / "PlayerData.es3"))["User"]["Score"], 0);
    bool kept = false;
    // The unreadable save is kept under a new name that starts with this prefix, its text
    // unchanged. rfind with position 0 is a starts-with test.
    for (auto& entry : std::filesystem::directory_iterator(data.path()))
        kept |= entry.path().filename().string().rfind("PlayerData.es3.corrupt-", 0) == 0 &&
                test::ReadText(entry.path()) == "garbage{{";
    EXPECT_TRUE(kept);
}

TEST(BootTest, AContentFaultEndsTheRunWithStatusOne) {
    AssetsCopy assets;
    Folder data("data");
    assets.Remove("Data/Level/Level4.json");
    EXPECT_EQ(HeadlessRun(data.path(), 5, assets.path()), 1);
    // The level file is still missing, so this run has both faults, and the status is the same.
    assets.Remove("Scenes/Boot.json");
    EXPECT_EQ(HeadlessRun(data.path(), 5, assets.path()), 1);
}

TEST(BootTest, FramesLastOneOverTheRequestedRate) {
    GameRun run;
    engine::Runtime& rt = run.rt;
    ASSERT_EQ(RunHeadless(rt, 60), 0);
    EXPECT_EQ(rt.time.targetFrameRate, 60) << "the Boot scene's rate";
    EXPECT_EQ(rt.time.frameCount, 60);
    EXPECT_NEAR(rt.time.time, 1.0, 1e-4);
}

// A run whose saves cannot be written (a full disk, a read-only folder) says so: once in the toast, in the
// headless summary, and in its exit status.
TEST(BootTest, FailedSavesAreToldOnceAndEndTheRunWithStatusOne) {
    Folder data("data");
    // A plain file in the folder's place makes writing any save under it fail.
    test::WriteText(data / "plain", "a file where the save folder should be");
    // The toast's text comes from the language table; with no language chosen the built-in text shows.
    const std::pair<std::optional<LanguageID>, std::string> languages[] = {
        {std::nullopt, "进度无法保存"}, {LanguageID::English, "Progress cannot be saved"}};
    for (const auto& [language, text] : languages) {
        SCOPED_TRACE(text);
        engine::Runtime rt({.assetsRoot = engine::test::Headless::AssetsRoot(), .dataDir = data / "plain"});
        rt.log.muted = true;
        // Set before the game is registered, so that the choice is in place when the game starts
        // up.
        rt.Get<LanguageChoice>().commandLine = language;
        std::vector<std::string> toasts;
        rt.log.Subscribe([&](const std::string& m, engine::LogType) {
            if (m.rfind("toast: ", 0) == 0) toasts.push_back(m.substr(7));
        });
        RegisterGame(rt);
        // The summary goes to standard output, not to the log, so it is captured separately from
        // the toasts.
        testing::internal::CaptureStdout();
        const int status = RunAutoplay(rt, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 1);
        EXPECT_NE(out.find("\"saveErrors\":3,"), std::string::npos) << out;
        // The run counted 3 errors, one per save file. Saving again fails 3 more times, which
        // makes 6, but the toast must not come back.
        GameManager::Instance().SaveData();
        // Gives a second toast, if one were wrongly queued, the time to appear in the log.
        for (int i = 0; i < 5; ++i)
            rt.Frame(1.0f / 30.0f);
        EXPECT_EQ(GameManager::Instance().saveErrors, 6);
        EXPECT_EQ(toasts, std::vector<std::string>{text});
    }
    EXPECT_EQ(HeadlessRun(data / "plain", 3), 1);
    // This folder does not exist beforehand, which is no fault: the run can still save.
    EXPECT_EQ(HeadlessRun(data / "fine", 3), 0);
}

// A number no double holds, in the first scene or a level's, is a fault naming the file, never an abort
// or a loading screen that waits for ever; so is a link loop in place of the first scene.
TEST(BootTest, AnOverflowingNumberOrALinkLoopInASceneIsAFaultNamingIt) {
    Folder data("data");
    {
        AssetsCopy assets;
        std::string boot = test::ReadText(assets / "Scenes/Boot.json");
        // The number goes in as the first element of the outermost array. 1e400 is well-formed
        // JSON, but a double ends near 1.8e308.
        boot.replace(boot.find('['), 1, "[1e400, ");
        assets.Write("Scenes/Boot.json", boot);
        EXPECT_EQ(HeadlessRun(data.path(), 3, assets.path()), 1);
        std::filesystem::remove(assets / "Scenes/Boot.json");
        // The target is relative to the link's own folder, so the link points at itself.
        std::filesystem::create_symlink("Boot.json", assets / "Scenes/Boot.json");
        EXPECT_EQ(HeadlessRun(data.path(), 3, assets.path()), 1);
    }
    AssetsCopy assets;
    std::string level = test::ReadText(assets / "Scenes/Level1.json");
    // The 13 characters replaced are the search text itself, so the rest of the position stays as
    // it was.
    level.replace(level.find("\"position\": ["), 13, "\"position\": [1e400, ");
    assets.Write("Scenes/Level1.json", level);
    engine::Runtime rt({.assetsRoot = assets.path(), .dataDir = data.path()});
    rt.log.muted = true;
    RegisterGame(rt);
    // The Boot scene is intact here, so the run needs enough frames to get as far as loading
    // Level1.
    EXPECT_EQ(RunHeadless(rt, 30), 1);
    EXPECT_EQ(ContentFault::Of(rt).message(),
              "Scenes/Level1.json: holds a number too large to read; nothing to load");
}

// What loose pieces pause out of is the same in every window (a run played back headless must move them
// alike), and takes in the corners of a picture as wide as 21:9.
TEST(BootTest, ThePiecesViewIsTheSameInEveryWindowAndTakesInAWideOne) {
    GameRun run;
    engine::Runtime& rt = run.rt;
    ASSERT_EQ(RunHeadless(rt, 5), 0);
    auto& physics = rt.Get<engine::Physics>();
    engine::Camera* camera = engine::Camera::main(rt);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(physics.view);
    const std::optional<engine::Matrix4> headless = physics.view();
    ASSERT_TRUE(headless);
    camera->pixelWidth = 2520;
    camera->pixelHeight = 1080;
    EXPECT_EQ(physics.view(), headless);
    for (float x : {0.0f, 2520.0f})
        for (float y : {0.0f, 1080.0f}) {
            const engine::Vector4 clip =
                *headless * engine::Vector4(camera->ScreenToWorldPoint({x, y, 30.0f}), 1.0f);
            EXPECT_LE(std::fabs(clip.x), clip.w * 1.001f) << x << "," << y;
            EXPECT_LE(std::fabs(clip.y), clip.w * 1.001f) << x << "," << y;
        }
}

}  // namespace
}  // namespace stompwalk
