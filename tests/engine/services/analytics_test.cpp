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

// A process killed while it sends events leaves only whole lines behind.
TEST(AnalyticsTest, AKilledWriterLeavesWholeLines) {
    test::Headless h;
    const fs::path file = h.dataDir() / Analytics::kFile;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Runtime rt({.assetsRoot = test::Headless::AssetsRoot(), .dataDir = h.dataDir()});
        rt.log.muted = true;
        const std::string longPosition(3000, 'p');
        for (;;)
            rt.Get<Analytics>().DesignEvent(32, "Stage", "enter", longPosition);
    }
    for (int i = 0; i < 500 && (!fs::exists(file) || fs::file_size(file) < 200000); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    const std::string text = Text(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(file);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json line = json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << "line " << i;
        EXPECT_EQ(line["seq"], static_cast<long>(i) + 1);
    }
}

}  // namespace
}  // namespace engine
