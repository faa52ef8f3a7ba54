/*
 * Exercises keyed JSON records in save files on a real folder: round trips, skipped writes, and
 * what happens when something unusable stands at the save's path. Most tests plant bytes or a file
 * system object directly, then go through SaveFile and inspect the folder afterwards. The rule
 * running through them is that old content survives: it is renamed to a ".corrupt-" name beside
 * the save, or, if that cannot be done, the save fails and leaves it in place. Loading reports
 * such a file as no record, while Read also gives a status and a reason.
 */
#include "engine/services/save_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/headless.h"
#include "tests/support/unprivileged.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every path a test uses lies under the data folder of its own Headless, so Aside can count moved
// files by scanning that one folder.
class SaveFileTest : public ::testing::Test {
  protected:
    SaveFileTest() { h.rt().log.muted = true; }

    fs::path File(const std::string& name) const { return h.dataDir() / name; }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file is there.
    static std::string Text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Writes around SaveFile and truncates what was there. The temporary stream closes at the end
    // of the statement, so the bytes are in place before the next call reads them.
    static void Put(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // Matches by prefix, so a name with something added after the timestamp counts too. Directory
    // iteration has no set order, so callers must not rely on which file comes first.
    std::vector<fs::path> Aside(const std::string& name) const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(h.dataDir()))
            if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }

    test::Headless h;
};

TEST_F(SaveFileTest, ARecordComesBackUnderItsKey) {
    // 0.1f widens to a double slightly off 0.1, so an equal record after loading shows that the
    // number's digits survive the text form.
    const json record = {{"Score", 12}, {"ShoeBag", {0, 3, 1}}, {"Name", "Ada"}, {"Progress", 0.1f}};
    EXPECT_FALSE(SaveFile::Exists(File("PlayerData.es3")));
    EXPECT_EQ(SaveFile::Save(File("PlayerData.es3"), "User", record), Files::WriteResult::Written);
    EXPECT_TRUE(SaveFile::Exists(File("PlayerData.es3")));
    EXPECT_EQ(SaveFile::Load(File("PlayerData.es3"), "User"), record);
    EXPECT_EQ(json::parse(Text(File("PlayerData.es3"))), (json{{"User", record}}));
    // A missing key in a good file and a missing file both give nullopt; neither is an error.
    EXPECT_EQ(SaveFile::Load(File("PlayerData.es3"), "Setting"), std::nullopt);
    EXPECT_EQ(SaveFile::Load(File("Missing.es3"), "User"), std::nullopt);
}

TEST_F(SaveFileTest, SavingAKeyKeepsTheFilesOtherKeys) {
    SaveFile::Save(File("Both.es3"), "A", json{{"x", 1}});
    SaveFile::Save(File("Both.es3"), "B", json{{"y", 2}});
    // Replacing A after B was added shows that a save merges into the file's object: x becomes 3
    // while B keeps y = 2.
    SaveFile::Save(File("Both.es3"), "A", json{{"x", 3}});
    EXPECT_EQ(SaveFile::Load(File("Both.es3"), "A"), (json{{"x", 3}}));
    EXPECT_EQ(SaveFile::Load(File("Both.es3"), "B"), (json{{"y", 2}}));
}

TEST_F(SaveFileTest, AnIdenticalSaveIsSkipped) {
    const json record = {{"b", 1}, {"a", {1, 2}}};
    ASSERT_EQ(SaveFile::Save(File("S.es3"), "K", record), Files::WriteResult::Written);
    // Taken before the later saves change the file, for the byte comparison at the end of the
    // test.
    const std::string bytes = Text(File("S.es3"));
    // Dumping and parsing again builds a separate but equal value, so the skip must rest on
    // content, not on being handed the same object.
    EXPECT_EQ(SaveFile::Save(File("S.es3"), "K", json::parse(record.dump())), Files::WriteResult::Unchanged);
    // A file with two keys takes the slower path to the same answer.
    SaveFile::Save(File("S.es3"), "L", 5);
    EXPECT_EQ(SaveFile::Save(File("S.es3"), "K", record), Files::WriteResult::Unchanged);
    EXPECT_EQ(SaveFile::Save(File("S.es3"), "K", json{{"b", 2}}), Files::WriteResult::Written);
    EXPECT_EQ(bytes, SaveFile::Serialize(json{{"K", record}}))
        << "the bytes do not depend on insertion order";
}

TEST_F(SaveFileTest, AnUnreadableFileIsMovedAsideNeverDeleted) {
    const struct {
        const char* name;
        // Three ways to be unusable: bytes that are not JSON, valid JSON whose root is not an
        // object, and no bytes at all. An empty file is therefore kept aside like the others, not
        // taken for a fresh save.
        const char* text;
    } cases[] = {{"garbage", "\xff\xfe{{{"}, {"an array", "[1, 2]"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps the count at one per case and leaves the plain
        // timestamp name free, which the pattern below requires in full.
        fs::remove_all(h.dataDir());
        fs::create_directories(h.dataDir());
        Put(File("P.es3"), c.text);
        EXPECT_EQ(SaveFile::Load(File("P.es3"), "User"), std::nullopt);
        EXPECT_FALSE(SaveFile::Exists(File("P.es3")));
        std::vector<fs::path> aside = Aside("P.es3");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Text(aside[0]), c.text);
        EXPECT_TRUE(
            std::regex_match(aside[0].filename().string(), std::regex(R"(P\.es3\.corrupt-\d{8}T\d{6}Z)")))
            << aside[0].filename();
    }
}

TEST_F(SaveFileTest, SavingOverAnUnreadableFileMovesItAsideFirst) {
    Put(File("P.es3"), "nonsense");
    EXPECT_EQ(SaveFile::Save(File("P.es3"), "User", json{{"Score", 1}}), Files::WriteResult::Written);
    EXPECT_EQ(SaveFile::Load(File("P.es3"), "User"), (json{{"Score", 1}}));
    // A second bad file in the same second gets a name of its own.
    Put(File("P.es3"), "more nonsense");
    SaveFile::Save(File("P.es3"), "User", json{{"Score", 2}});
    std::vector<fs::path> aside = Aside("P.es3");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> texts{Text(aside[0]), Text(aside[1])};
    // Sorted because the folder scan may return the two files in either order.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"more nonsense", "nonsense"}));
}

TEST_F(SaveFileTest, AFolderThatCannotBeWrittenFailsWithAReason) {
    // A plain file stands where the path needs a folder, so the save cannot be created whatever
    // the user's rights are.
    Put(h.dataDir() / "plain", "a file, not a folder");
    std::string error;
    EXPECT_EQ(SaveFile::Save(h.dataDir() / "plain" / "P.es3", "User", 1, &error), Files::WriteResult::Failed);
    EXPECT_FALSE(error.empty());
}

// Builds a valid record with depth extra objects under "Extra". Nested(2) gives {"User": {"Score":
// 5, "Extra": {"a":{"a":1}}}}, which is four levels: the root, User and the two added ones.
std::string Nested(int depth) {
    std::string text = R"({"User": {"Score": 5, "Extra": )";
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += "}";
    return text + "}}";
}

// A deeply nested member would be written back indented (quadratic growth) or overflow the parser's and
// the writer's recursion; such a file is unreadable, moved aside whole, and the next save is small.
TEST_F(SaveFileTest, AFileNestedTooDeepIsMovedAsideNotKeptOrCrashedOn) {
    // The root and User add two levels, so even kMaxJsonDepth itself lands just over the limit;
    // the larger depths are there to strain recursion.
    for (int depth : {Files::kMaxJsonDepth, 20000, 100000}) {
        SCOPED_TRACE(depth);
        fs::remove_all(h.dataDir());
        fs::create_directories(h.dataDir());
        const std::string text = Nested(depth);
        Put(File("Config.es3"), text);
        const SaveFile::Loaded loaded = SaveFile::Read(File("Config.es3"), "User");
        EXPECT_EQ(loaded.status, SaveFile::Status::MovedAside);
        EXPECT_EQ(loaded.why, "nests deeper than 64 levels");
        ASSERT_EQ(Aside("Config.es3").size(), 1u);
        EXPECT_EQ(Text(Aside("Config.es3")[0]), text);

        // Read has moved the first copy away, so the file is planted again to take the same path
        // through Save, which must leave a second copy aside.
        Put(File("Config.es3"), text);
        EXPECT_EQ(SaveFile::Save(File("Config.es3"), "User", json{{"Score", 5}}),
                  Files::WriteResult::Written);
        // A size this small shows that the deep "Extra" member was not merged into the new file.
        EXPECT_LT(fs::file_size(File("Config.es3")), 100u);
        EXPECT_EQ(Aside("Config.es3").size(), 2u);
    }
}

// Whatever stands in a save's place that is no regular file is moved aside as it is (the link itself, the
// FIFO itself) and a save goes to a fresh file; reading never blocks or runs out of memory.
TEST_F(SaveFileTest, ALinkFifoOrDeviceInPlaceOfASaveIsMovedAsideAsItIs) {
    const struct {
        const char* name;
        // Each maker runs twice per case, which works only because the first object has been moved
        // off the path by then.
        std::function<void(const fs::path&)> make;
        const char* why;
    } cases[] = {
        {"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "is not a regular file"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("gone.es3", p); },
         "is a link to nothing"},
        {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "is a link to another link"},
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(h.dataDir());
        fs::create_directories(h.dataDir());
        c.make(File("P.es3"));
        // symlink_status does not follow links, so this is the type of the link itself. Finding
        // the same type at the new name proves that the object was renamed, not copied through to
        // its target.
        const auto type = fs::symlink_status(File("P.es3")).type();
        const SaveFile::Loaded loaded = SaveFile::Read(File("P.es3"), "User");
        EXPECT_EQ(loaded.status, SaveFile::Status::MovedAside);
        EXPECT_NE(loaded.why.find(c.why), std::string::npos) << loaded.why;
        ASSERT_EQ(Aside("P.es3").size(), 1u);
        EXPECT_EQ(fs::symlink_status(Aside("P.es3")[0]).type(), type);

        c.make(File("P.es3"));
        EXPECT_EQ(SaveFile::Save(File("P.es3"), "User", json{{"Score", 1}}), Files::WriteResult::Written);
        EXPECT_EQ(SaveFile::Load(File("P.es3"), "User"), (json{{"Score", 1}}));
        EXPECT_EQ(Aside("P.es3").size(), 2u);
    }
}

// A file the game may not read, in a folder where it cannot be moved aside, is left exactly as it is:
// reading says so and saving refuses to write over it.
TEST_F(SaveFileTest, AFileThatCanBeNeitherReadNorMovedIsNeverWrittenOver) {
    const fs::path dir = h.dataDir() / "locked";
    fs::create_directories(dir);
    // File modes do not stop root, so the body runs unprivileged. It reports by return code: 1 to
    // 5 name the check that failed, and 0 means all held.
    const int result = test::AsUnprivileged(h.dataDir(), [&] {
        const fs::path p = dir / "P.es3";
        // The file must exist before the folder loses its write bit. Mode 0 on the file then
        // blocks reading, and 0555 on the folder blocks the rename that would move it aside.
        std::ofstream(p) << R"({"User": {"Score": 99}})";
        ::chmod(p.c_str(), 0);
        ::chmod(dir.c_str(), 0555);
        const SaveFile::Loaded loaded = SaveFile::Read(p, "User");
        if (loaded.status != SaveFile::Status::Stuck) return 1;
        if (loaded.why.find("Permission denied") == std::string::npos) return 2;
        std::string error;
        if (SaveFile::Save(p, "User", json{{"Score", 0}}, &error) != Files::WriteResult::Failed) return 3;
        if (error.find("not written over") == std::string::npos) return 4;
        ::chmod(dir.c_str(), 0755);
        ::chmod(p.c_str(), 0644);
        // Readable only after the modes are restored above; the old score of 99 must still be
        // there, not the 0 that the refused save carried.
        if (Text(p) != R"({"User": {"Score": 99}})") return 5;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace engine
