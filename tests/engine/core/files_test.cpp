// Atomic writes: skipped when unchanged, whole or not at all, failures reported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/files.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

class AtomicWrite : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("stompwalk-files-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const fs::path& p) { return Files::ReadFile(p).value_or("<missing>"); }
};

TEST_F(AtomicWrite, WritesSkipsIdenticalBytesAndReplaces) {
    const fs::path p = dir / "save.es3";
    EXPECT_EQ(Files::WriteAtomic(p, "one"), Files::WriteResult::Written);
    const auto stamp = fs::last_write_time(p);
    EXPECT_EQ(Files::WriteAtomic(p, "one"), Files::WriteResult::Unchanged);
    EXPECT_EQ(fs::last_write_time(p), stamp);
    EXPECT_EQ(Files::WriteAtomic(p, "two"), Files::WriteResult::Written);
    EXPECT_EQ(Read(p), "two");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(AtomicWrite, FailureIsReportedAndLeavesOldFileWhole) {
    // The target is a folder: the rename cannot replace it.
    const fs::path p = dir / "taken";
    fs::create_directories(p / "inside");
    std::string error;
    EXPECT_EQ(Files::WriteAtomic(p, "bytes", &error), Files::WriteResult::Failed);
    EXPECT_NE(error.find("taken"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(p / "inside"));
    // The parent is a file: no folder can be made.
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(Files::WriteAtomic(dir / "file" / "save.es3", "bytes", &error), Files::WriteResult::Failed);
    EXPECT_EQ(Read(dir / "file"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary left";
}

TEST_F(AtomicWrite, KilledWriterLeavesTheOldFileWhole) {
    const fs::path p = dir / "save.es3";
    const std::string old(1000, 'a');
    ASSERT_EQ(Files::WriteAtomic(p, old), Files::WriteResult::Written);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Files::WriteAtomic(p, std::string(256 << 20, 'b'));
        ::_exit(0);
    }
    // Kill the writer once its temporary file exists, in the middle of the write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool sawTemporary = false;
    while (!sawTemporary && std::chrono::steady_clock::now() < deadline) {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) sawTemporary = true;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = Read(p);
    EXPECT_TRUE(now == old || now.size() == (256u << 20)) << "the target holds a partial write";
    EXPECT_TRUE(sawTemporary);
}

}  // namespace
