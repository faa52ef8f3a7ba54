// Atomic writes: skipped when unchanged, whole or not at all, failures reported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

// Runs the file helpers against real files, links and FIFOs in a temporary folder, and the JSON
// parser against texts in memory. The fixture gives each test a folder of its own, emptied before
// and removed after, so tests can count directory entries to spot a temporary left behind. Read
// turns a failed read into a marker text, which then shows up as a failed comparison. The
// ParseJson test needs no folder and stands outside the fixture.
class AtomicWrite : public ::testing::Test {
  protected:
    // The process id keeps parallel runs apart and the test name keeps tests within one run apart.
    fs::path dir =
        fs::temp_directory_path() / ("stompwalk-files-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // A run that was killed never reached TearDown, and its process id can come round again.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Up to the 256 MiB the killed writer below may have finished.
    std::string Read(const fs::path& p) {
        return Files::ReadFile(p, nullptr, nullptr, 512u << 20).value_or("<missing>");
    }
};

TEST_F(AtomicWrite, WritesSkipsIdenticalBytesAndReplaces) {
    const fs::path p = dir / "save.es3";
    EXPECT_EQ(Files::WriteAtomic(p, "one"), Files::WriteResult::Written);
    // The result code alone could hide a rewrite of the same bytes; an untouched modification time
    // shows the file was left alone.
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
    // The child folder shows afterwards that the target was neither replaced nor emptied.
    fs::create_directories(p / "inside");
    std::string error;
    EXPECT_EQ(Files::WriteAtomic(p, "bytes", &error), Files::WriteResult::Failed);
    EXPECT_NE(error.find("taken"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(p / "inside"));
    // The parent is a file: no folder can be made.
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(Files::WriteAtomic(dir / "file" / "save.es3", "bytes", &error), Files::WriteResult::Failed);
    EXPECT_EQ(Read(dir / "file"), "x");
    // The two entries are "taken" and "file".
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary left";
}

TEST_F(AtomicWrite, KilledWriterLeavesTheOldFileWhole) {
    const fs::path p = dir / "save.es3";
    // Old and new differ in both letter and length, so a mixture or a cut-off write matches
    // neither.
    const std::string old(1000, 'a');
    ASSERT_EQ(Files::WriteAtomic(p, old), Files::WriteResult::Written);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 256 MiB keeps the child writing long enough for the parent to see the temporary. The
        // child must leave through _exit: returning would run TearDown in it and delete the folder
        // the parent is still using.
        Files::WriteAtomic(p, std::string(256 << 20, 'b'));
        ::_exit(0);
    }
    // Kill the writer once its temporary file exists, in the middle of the write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool sawTemporary = false;
    // The deadline ends the loop if the temporary never shows up or comes and goes between two
    // looks; sawTemporary then fails the test.
    while (!sawTemporary && std::chrono::steady_clock::now() < deadline) {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) sawTemporary = true;
    }
    ::kill(child, SIGKILL);
    // Reaping the child first makes sure it has stopped before the target is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = Read(p);
    // The kill may land after the rename, so a complete new file is as valid as the old one.
    EXPECT_TRUE(now == old || now.size() == (256u << 20)) << "the target holds a partial write";
    EXPECT_TRUE(sawTemporary);
}

using ReadStatus = Files::ReadStatus;

// Anything but a regular file (or one link to one) is refused without being opened, so nothing blocks on
// a FIFO or reads a device for ever.
TEST_F(AtomicWrite, OnlyRegularFilesAreReadAndALinkIsFollowedOnce) {
    std::ofstream(dir / "plain") << "text";
    // A relative link target is resolved from the link's own folder, so the bare name finds its
    // neighbour.
    fs::create_symlink("plain", dir / "link");
    fs::create_symlink("link", dir / "link-to-link");
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    fs::create_symlink("/dev/zero", dir / "zero");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "big").close();
    // One byte past the limit, the smallest size that must be refused.
    fs::resize_file(dir / "big", Files::kMaxFileSize + 1);
    const struct {
        const char* name;
        ReadStatus status;
        const char* why;
    } cases[] = {
        {"plain", ReadStatus::Ok, ""},
        {"link", ReadStatus::Ok, ""},
        {"absent", ReadStatus::Missing, "missing"},
        {"link-to-link", ReadStatus::Unreadable, "is a link to another link"},
        {"dangling", ReadStatus::Unreadable, "is a link to nothing"},
        {"loop-a", ReadStatus::Unreadable, "is a link to another link"},
        {"zero", ReadStatus::Unreadable, "not a regular file"},
        {"fifo", ReadStatus::Unreadable, "is not a regular file"},
        {"folder", ReadStatus::Unreadable, "is not a regular file"},
        {"big", ReadStatus::Unreadable, "is larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ReadStatus status = ReadStatus::Ok;
        const auto text = Files::ReadFile(dir / c.name, &error, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(text.has_value(), c.status == ReadStatus::Ok);
        if (text) {
            EXPECT_EQ(*text, "text");
        } else {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
            // Searching backwards from position 0 can match only at the start, so this checks a
            // prefix.
            EXPECT_EQ(error.rfind((dir / c.name).string() + ": ", 0), 0u) << "names the file: " << error;
        }
        // Present asks whether something is at the path, not whether it can be read: a dangling
        // link or a FIFO counts.
        EXPECT_EQ(Files::Present(dir / c.name), c.status != ReadStatus::Missing);
    }
}

TEST_F(AtomicWrite, AWriteThroughALinkKeepsTheLinkAndOneToNowhereIsNotReplaced) {
    std::ofstream(dir / "real") << "old";
    fs::create_symlink("real", dir / "save");
    EXPECT_EQ(Files::WriteAtomic(dir / "save", "new"), Files::WriteResult::Written);
    // Renaming over the link itself would have left a regular file here and the old text in
    // "real".
    EXPECT_TRUE(fs::is_symlink(dir / "save"));
    EXPECT_EQ(Read(dir / "real"), "new");

    fs::create_symlink("nowhere", dir / "dangling");
    std::string error;
    EXPECT_EQ(Files::WriteAtomic(dir / "dangling", "new", &error), Files::WriteResult::Failed);
    EXPECT_NE(error.find("dangling"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
}

// Temporaries of writers killed in earlier runs go; a younger one, and every other name, stays.
TEST_F(AtomicWrite, StaleTemporariesOfTheWriterAreRemovedAndNothingElse) {
    const auto runStart = fs::file_time_type::clock::now();
    const auto before = runStart - std::chrono::hours(1);
    // A temporary's name is a dot, the target's name, ".tmp-" and then digits only.
    const char* stale[] = {".PlayerData.es3.tmp-123", ".Config.es3.tmp-4294967295"};
    // Each near miss breaks one part of that pattern: a letter among the digits, no leading dot,
    // no target name, no digits.
    const char* kept[] = {
        "PlayerData.es3", ".PlayerData.es3.tmp-12x", "PlayerData.es3.tmp-5", ".tmp-5", ".x.tmp-",
        "notes.txt"};
    for (const char* name : stale) {
        std::ofstream(dir / name) << "x";
        // The time is set after the file is closed, since writing would move it back to now.
        fs::last_write_time(dir / name, before);
    }
    for (const char* name : kept) {
        std::ofstream(dir / name) << "x";
        fs::last_write_time(dir / name, before);
    }
    // Name and age both match here, but it is a folder, and only files are removed.
    fs::create_directories(dir / ".Folder.tmp-7");
    fs::last_write_time(dir / ".Folder.tmp-7", before);
    std::ofstream(dir / ".Young.es3.tmp-9") << "being written by a live run";

    // The cutoff lies a second before the run's start, so a file system with coarse timestamps
    // cannot make the young file look older than it.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir, runStart - std::chrono::seconds(1)), 2);
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / ".Folder.tmp-7"));
    EXPECT_TRUE(fs::exists(dir / ".Young.es3.tmp-9"));
    // An absent folder counts as nothing to remove, not as an error.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir / "absent", runStart), 0);
}

TEST(ParseJson, DepthOverflowAndSyntaxAreRefusedWithAReason) {
    // Wraps a 1 in `depth` pairs: depth 2 with square brackets gives [[1]].
    const auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // The first two rows sit on either side of the depth limit. 1e308 still fits a double and
    // 1e400 does not. The 200 brackets inside a text would exceed the limit if they were counted
    // as nesting.
    const struct {
        std::string text;
        const char* why;  // "" for text that parses
    } cases[] = {
        {nested(Files::kMaxJsonDepth, "[", "]"), ""},
        {nested(Files::kMaxJsonDepth + 1, "[", "]"), "nests deeper than 64 levels"},
        {nested(100000, "{\"a\":", "}"), "nests deeper than 64 levels"},
        // Brackets inside texts are no nesting, escaped quotes included.
        {"[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]", ""},
        {"{\"x\": 1e400}", "holds a number too large to read"},
        {"[-1e400]", "holds a number too large to read"},
        {"[1e308]", ""},
        {"{\"x\": ", "does not parse as JSON"},
        {"", "does not parse as JSON"},
        {"{\"User\": {\"Score\": 220}, \"User\": {\"Score\": 0}}", "holds the member \"User\" twice"},
        {"[{\"a\": {\"b\": 1, \"b\": 2}}]", "holds the member \"b\" twice"},
        // The same name in two objects, or in an object and the one inside it, is no repeat.
        {"[{\"a\": 1}, {\"a\": 2}, {\"b\": {\"b\": {\"a\": 3}}, \"a\": 4}]", ""},
    };
    for (const auto& c : cases) {
        // Cut short because the text nested 100000 deep runs to 600001 characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        nlohmann::json doc;
        std::string why;
        EXPECT_EQ(Files::ParseJson(c.text, doc, &why), std::string(c.why).empty());
        // The whole reason is compared, so `why` must also stay empty when the text parses.
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
