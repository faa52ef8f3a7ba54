#include "engine/services/analytics.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "tests/support/headless.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(AnalyticsTest, EachEventIsOneJsonLineAndKeptInMemory) {
    test::Headless h;
    Analytics& analytics = h.rt().Get<Analytics>();
    analytics.DesignEvent(32, "Stage", "enter", "Level1");
    h.Step();
    analytics.DesignEvent("LevelPass_Level1");

    const std::vector<std::string> lines = Lines(h.dataDir() / Analytics::kFile);
    ASSERT_EQ(lines.size(), 2u);
    const json stage = json::parse(lines[0]);
    EXPECT_EQ(stage["event"], "design");
    EXPECT_EQ(stage["channel"], 32);
    EXPECT_EQ(stage["sort"], "Stage");
    EXPECT_EQ(stage["type"], "enter");
    EXPECT_EQ(stage["position"], "Level1");
    EXPECT_EQ(stage["value"], 0.0);
    EXPECT_EQ(stage["extra"], "");
    EXPECT_EQ(stage["seq"], 1);
    EXPECT_FALSE(stage.contains("name"));

    const json pass = json::parse(lines[1]);
    EXPECT_EQ(pass["name"], "LevelPass_Level1");
    EXPECT_EQ(pass["seq"], 2);
    EXPECT_EQ(pass["frame"].get<long>(), stage["frame"].get<long>() + 1);
    EXPECT_FALSE(pass.contains("sort"));

    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[0].position, "Level1");
    EXPECT_EQ(analytics.events()[0].line, lines[0]);
    EXPECT_EQ(analytics.events()[1].name, "LevelPass_Level1");
    EXPECT_EQ(analytics.failedWrites(), 0);
}

TEST(AnalyticsTest, LaterRunsAppendAndACutLineDoesNotSwallowTheNext) {
    test::Headless h;
    const fs::path file = h.dataDir() / Analytics::kFile;
    {
        Runtime first({.assetsRoot = test::Headless::AssetsRoot(), .dataDir = h.dataDir()});
        first.Get<Analytics>().DesignEvent("first");
    }
    // A run that died in the middle of a line.
    std::ofstream(file, std::ios::binary | std::ios::app) << R"({"seq":9,"na)";

    Runtime second({.assetsRoot = test::Headless::AssetsRoot(), .dataDir = h.dataDir()});
    second.Get<Analytics>().DesignEvent(32, "Ad", "click", "RETRY");
    second.Get<Analytics>().DesignEvent("third");

    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u) << Text(file);
    EXPECT_EQ(json::parse(lines[0])["name"], "first");
    EXPECT_EQ(lines[1], R"({"seq":9,"na)");
    EXPECT_EQ(json::parse(lines[2])["position"], "RETRY");
    EXPECT_EQ(json::parse(lines[3])["name"], "third");
}

TEST(AnalyticsTest, AFolderThatCannotBeWrittenKeepsEventsInMemoryAndWarnsOnce) {
    test::Headless h;
    h.rt().log.muted = true;
    int warnings = 0;
    h.rt().log.Subscribe([&](const std::string& message, LogType type) {
        if (type == LogType::Warning && message.find("analytics") != std::string::npos) ++warnings;
    });
    // The persistent "folder" is a plain file, so nothing below it can be made.
    const fs::path blocker = h.dataDir() / "blocker";
    std::ofstream(blocker) << "x";
    h.rt().files.persistentDataPath = blocker;

    Analytics& analytics = h.rt().Get<Analytics>();
    analytics.DesignEvent("a");
    analytics.DesignEvent("b");
    EXPECT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.failedWrites(), 2);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Text(blocker), "x");
}

// What a kill can leave: a single write of a line is not whole under SIGKILL (the kernel copies it page by
// page and stops between pages), so the promise is that every line but possibly the last parses, in order,
// and that the next run starts its first line on a line of its own.
TEST(AnalyticsTest, AKilledWriterLeavesWholeLinesButPossiblyTheLastAndTheNextRunStartsFresh) {
    test::Headless h;
    const fs::path file = h.dataDir() / Analytics::kFile;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Runtime rt({.assetsRoot = test::Headless::AssetsRoot(), .dataDir = h.dataDir()});
        rt.log.muted = true;
        const std::string longPosition(3000, 'p');
        // About 6 MB, below the 8 MiB rotation: a parent held up by a busy machine must not find the file
        // rotated (its lines would no longer count from 1). Then the writer waits for its kill.
        for (int i = 0; i < 2000; ++i)
            rt.Get<Analytics>().DesignEvent(32, "Stage", "enter", longPosition);
        for (;;)
            ::pause();
    }
    const auto written = [&] {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        return !ec && size >= 200000;
    };
    // A wait for the writer, not a timing: on a loaded machine its start alone can take seconds.
    for (int i = 0; i < 60000 && !written(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    {
        Runtime next({.assetsRoot = test::Headless::AssetsRoot(), .dataDir = h.dataDir()});
        next.log.muted = true;
        next.Get<Analytics>().DesignEvent("next run");
    }
    const std::vector<std::string> lines = Lines(file);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(json::parse(lines.back())["name"], "next run") << "the next run's line stands on its own";
    // The killed run's lines, the cut one excepted.
    const std::size_t killed = lines.size() - 1;
    for (std::size_t i = 0; i < killed; ++i) {
        const json line = json::parse(lines[i], nullptr, false);
        if (i + 1 == killed && line.is_discarded()) break;
        ASSERT_FALSE(line.is_discarded()) << "line " << i << " of " << killed;
        EXPECT_EQ(line["seq"], static_cast<long>(i) + 1);
    }
}

// A long run keeps a bounded window of events in memory, and the file rotates, one old file kept.
TEST(AnalyticsTest, MemoryIsBoundedAndTheFileRotatesKeepingOneOldFile) {
    test::Headless h;
    Analytics& analytics = h.rt().Get<Analytics>();
    analytics.rotateBytes = 20000;
    for (int i = 1; i <= 1000; ++i)
        analytics.DesignEvent("LevelPass_Level" + std::to_string(i));
    EXPECT_EQ(analytics.sent(), 1000);
    ASSERT_EQ(analytics.events().size(), Analytics::kRecentEvents);
    EXPECT_EQ(analytics.events().back().name, "LevelPass_Level1000");
    EXPECT_EQ(analytics.failedWrites(), 0);

    const fs::path file = h.dataDir() / Analytics::kFile;
    const fs::path old = h.dataDir() / Analytics::kOldFile;
    EXPECT_LE(fs::file_size(file), 20000u);
    EXPECT_LE(fs::file_size(old), 20000u);
    EXPECT_GT(fs::file_size(old), 15000u);
    // The two files hold the last events, whole, in order, and nothing else is left behind.
    std::vector<std::string> lines = Lines(old);
    const std::vector<std::string> recent = Lines(file);
    lines.insert(lines.end(), recent.begin(), recent.end());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(json::parse(lines[i])["seq"], 1000 - static_cast<long>(lines.size() - 1 - i));
    EXPECT_EQ(std::distance(fs::directory_iterator(h.dataDir()), fs::directory_iterator()), 2);
}

// The last free space of a nearly full disk is left to the saves.
TEST(AnalyticsTest, NothingIsWrittenWhileTheDiskIsNearlyFull) {
    test::Headless h;
    h.rt().log.muted = true;
    int warnings = 0;
    h.rt().log.Subscribe([&](const std::string& message, LogType) {
        warnings += message.find("the disk is nearly full") != std::string::npos;
    });
    Analytics& analytics = h.rt().Get<Analytics>();
    analytics.minFreeBytes = std::uintmax_t{1} << 62;
    analytics.DesignEvent("a");
    analytics.DesignEvent("b");
    EXPECT_FALSE(fs::exists(h.dataDir() / Analytics::kFile));
    EXPECT_EQ(analytics.failedWrites(), 2);
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace engine
