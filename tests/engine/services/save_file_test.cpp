#include "engine/services/save_file.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SaveFileTest : public ::testing::Test {
  protected:
    SaveFileTest() { h.rt().log.muted = true; }

    fs::path File(const std::string& name) const { return h.dataDir() / name; }
    static std::string Text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<fs::path> Aside(const std::string& name) const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(h.dataDir()))
            if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }

    test::Headless h;
};

TEST_F(SaveFileTest, ARecordComesBackUnderItsKey) {
    const json record = {{"Score", 12}, {"ShoeBag", {0, 3, 1}}, {"Name", "Ada"}, {"Progress", 0.1f}};
    EXPECT_FALSE(SaveFile::Exists(File("PlayerData.es3")));
    EXPECT_EQ(SaveFile::Save(File("PlayerData.es3"), "User", record), Files::WriteResult::Written);
    EXPECT_TRUE(SaveFile::Exists(File("PlayerData.es3")));
    EXPECT_EQ(SaveFile::Load(File("PlayerData.es3"), "User"), record);
    EXPECT_EQ(json::parse(Text(File("PlayerData.es3"))), (json{{"User", record}}));
    EXPECT_EQ(SaveFile::Load(File("PlayerData.es3"), "Setting"), std::nullopt);
    EXPECT_EQ(SaveFile::Load(File("Missing.es3"), "User"), std::nullopt);
}

TEST_F(SaveFileTest, SavingAKeyKeepsTheFilesOtherKeys) {
    SaveFile::Save(File("Both.es3"), "A", json{{"x", 1}});
    SaveFile::Save(File("Both.es3"), "B", json{{"y", 2}});
    SaveFile::Save(File("Both.es3"), "A", json{{"x", 3}});
    EXPECT_EQ(SaveFile::Load(File("Both.es3"), "A"), (json{{"x", 3}}));
    EXPECT_EQ(SaveFile::Load(File("Both.es3"), "B"), (json{{"y", 2}}));
}

TEST_F(SaveFileTest, AnIdenticalSaveIsSkipped) {
    const json record = {{"b", 1}, {"a", {1, 2}}};
    ASSERT_EQ(SaveFile::Save(File("S.es3"), "K", record), Files::WriteResult::Written);
    const std::string bytes = Text(File("S.es3"));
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
        const char* text;
    } cases[] = {{"garbage", "\xff\xfe{{{"}, {"an array", "[1, 2]"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"more nonsense", "nonsense"}));
}

TEST_F(SaveFileTest, AFolderThatCannotBeWrittenFailsWithAReason) {
    Put(h.dataDir() / "plain", "a file, not a folder");
    std::string error;
    EXPECT_EQ(SaveFile::Save(h.dataDir() / "plain" / "P.es3", "User", 1, &error), Files::WriteResult::Failed);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
