#include "game/boot.h"

#include <gtest/gtest.h>

#include "core/content_fault.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using nlohmann::json;
using test::AssetsCopy;
using test::Folder;

// One run of `stompwalk --headless --frames N --data-dir D`.
int HeadlessRun(const std::filesystem::path& data, long frames,
                const std::filesystem::path& assets = engine::test::Headless::AssetsRoot()) {
    engine::Runtime rt({.assetsRoot = assets, .dataDir = data});
    rt.log.muted = true;
    RegisterGame(rt);
    return RunHeadless(rt, frames);
}

TEST(BootTest, AHeadlessRunLeavesTheThreeSaveFilesEachUnderItsKey) {
    Folder data("data");
    ASSERT_EQ(HeadlessRun(data.path(), 5), 0);
    const std::pair<const char*, const char*> files[] = {
        {"PlayerData.es3", "User"}, {"Config.es3", "Setting"}, {"SpecialPrizePool.es3", "SpecialPrizePool"}};
    for (auto [file, key] : files) {
        SCOPED_TRACE(file);
        json doc = json::parse(test::ReadText(data / file));
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.size(), 1u);
        EXPECT_TRUE(doc[key].is_object());
    }
}

TEST(BootTest, ASecondRunReadsBackWhatTheSaveHolds) {
    Folder data("data");
    ASSERT_EQ(HeadlessRun(data.path(), 2), 0);
    json doc = json::parse(test::ReadText(data / "PlayerData.es3"));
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
    assets.Remove("Scenes/Boot.json");
    EXPECT_EQ(HeadlessRun(data.path(), 5, assets.path()), 1);
}

TEST(BootTest, FramesLastOneOverTheRequestedRate) {
    Folder data("data");
    engine::Runtime rt({.assetsRoot = engine::test::Headless::AssetsRoot(), .dataDir = data.path()});
    rt.log.muted = true;
    RegisterGame(rt);
    ASSERT_EQ(RunHeadless(rt, 60), 0);
    EXPECT_EQ(rt.time.targetFrameRate, 60) << "the Boot scene's rate";
    EXPECT_EQ(rt.time.frameCount, 60);
    EXPECT_NEAR(rt.time.time, 1.0, 1e-4);
}

}  // namespace
}  // namespace stompwalk
