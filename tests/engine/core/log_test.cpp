/*
 * Checks what a log leaves on disk and on stderr. Each test opens a log on a path in its own
 * scratch folder, writes through it and reads the files back as text. The level set for the
 * terminal must not thin out the file, the byte cap given to OpenFile must bound each file, and a
 * refused path must leave an error and no open file.
 */
#include "engine/core/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that is missing or cannot be opened, so a text not being found
// does not show that the file exists.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, TakesEveryLineWhileTheTerminalGetsOnlyWhatIsAtItsLevel) {
    test::ScratchDir dir("stompwalk-log-levels");
    Log log;
    log.printLevel = LogType::Warning;
    std::string error;
    // Nothing here makes the folder "sub", so OpenFile has to create it.
    ASSERT_TRUE(log.OpenFile(dir.path() / "sub" / "game.log", error)) << error;
    testing::internal::CaptureStderr();
    log.Write(LogType::Info, "bridge: banner shown (0)");
    log.Write(LogType::Warning, "a clip is missing");
    log.Write(LogType::Error, "a scene does not parse");
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "warning: a clip is missing\nerror: a scene does not parse\n");
    const std::string file = Slurp(dir.path() / "sub" / "game.log");
    EXPECT_NE(file.find(" bridge: banner shown (0)\n"), std::string::npos) << file;
    EXPECT_NE(file.find(" warning: a clip is missing\n"), std::string::npos) << file;
    EXPECT_NE(file.find(" error: a scene does not parse\n"), std::string::npos) << file;
}

// The folder never holds more than the file and its two older generations, each near the cap, and the
// newest lines are in the file itself.
TEST(LogFile, RotatesAtItsCapAndKeepsTwoOlderFiles) {
    test::ScratchDir dir("stompwalk-log-rotate");
    const fs::path path = dir.path() / "game.log";
    constexpr std::uintmax_t cap = 1000;
    {
        Log log;
        log.muted = true;
        std::string error;
        ASSERT_TRUE(log.OpenFile(path, error, cap)) << error;
        // The texts and their newlines alone come to 4390 bytes (3890 + 500), more than three
        // files of under 1100 bytes can hold, so the oldest lines must be dropped.
        for (int i = 0; i < 500; ++i)
            log.Write(LogType::Info, "line " + std::to_string(i));
    }
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        ++files;
        EXPECT_LT(e.file_size(), cap + 100) << e.path();
    }
    EXPECT_EQ(files, 3);
    EXPECT_TRUE(fs::exists(path.string() + ".1"));
    EXPECT_TRUE(fs::exists(path.string() + ".2"));
    EXPECT_NE(Slurp(path.string() + ".1").find("line "), std::string::npos);
    // The last line may be on either side of a rotation, so the newer two files are searched
    // together, older first.
    EXPECT_NE((Slurp(path.string() + ".1") + Slurp(path)).find("line 499\n"), std::string::npos);
    EXPECT_EQ(Slurp(path.string() + ".2").find("line 0\n"), std::string::npos) << "the oldest lines are gone";

    // A run that finds the last one's file full starts a fresh one.
    {
        // The temporary stream closes at the end of this statement, so all 1001 bytes, one over
        // the cap, are in the file before the log opens it.
        std::ofstream(path, std::ios::trunc) << std::string(cap, 'x') << "\n";
        Log log;
        log.muted = true;
        std::string error;
        ASSERT_TRUE(log.OpenFile(path, error, cap)) << error;
        log.Write(LogType::Info, "next run");
    }
    EXPECT_EQ(Slurp(path).find("xxxx"), std::string::npos);
    EXPECT_NE(Slurp(path).find("next run"), std::string::npos);
    EXPECT_EQ(Slurp(path.string() + ".1").front(), 'x');
}

// A link is not written through, and a FIFO (which would block) is not opened for writing at all.
TEST(LogFile, RefusesALinkOrAnythingButARegularFile) {
    test::ScratchDir dir("stompwalk-log-refuse");
    const fs::path target = dir.path() / "not-ours";
    std::ofstream(target) << "keep\n";
    fs::create_symlink(target, dir.path() / "link.log");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.log").c_str(), 0600), 0);
    for (const char* name : {"link.log", "fifo.log"}) {
        Log log;
        log.muted = true;
        std::string error;
        EXPECT_FALSE(log.OpenFile(dir.path() / name, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_FALSE(log.hasFile());
        // Writing after a refused open must be harmless: the comparison after the loop shows that
        // the link's target was neither cut nor added to.
        log.Write(LogType::Error, "goes nowhere");
    }
    EXPECT_EQ(Slurp(target), "keep\n");
}

}  // namespace
}  // namespace engine
