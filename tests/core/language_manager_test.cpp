/*
 * Checks the language code in three steps: turning a file's text into numbered entries, choosing a
 * language, and switching it in a running manager. The first two are plain functions fed from
 * tables of cases. The manager tests share a fixture in which Files writes both language files and
 * Start makes a runtime without the game's boot. Text is read when SetLanguage is called and not
 * at the start, so a test may change the files between two switches.
 */
#include "core/language_manager.h"

#include <gtest/gtest.h>

#include "core/game_event_manager.h"
#include "engine/core/runtime.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using test::Folder;

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> entries;
    // Counted from 1, as a text editor does.
    std::vector<int> skippedLines;
};

TEST(LanguageReaderTest, TakesTheIDAndTheTextUpToTheNextEquals) {
    const std::vector<ReadCase> cases = {
        {"text stops at the second equals", "5=a=b", {{5, "a"}}, {}},
        {"carriage return stays", "7=text\r\n8=next", {{7, "text\r"}, {8, "next"}}, {}},
        {"repeated ID keeps both, in order", "1=a\n1=b", {{1, "a"}, {1, "b"}}, {}},
        {"blanks and signs around the ID", " -3 =neg\n\t+4\t=plus", {{-3, "neg"}, {4, "plus"}}, {}},
        {"empty text", "6=", {{6, ""}}, {}},
        {"trailing line feed makes an empty line", "1=a\n", {{1, "a"}}, {2}},
        {"empty file", "", {}, {1}},
        {"empty line between", "1=a\n\n2=b", {{1, "a"}, {2, "b"}}, {2}},
        {"line without equals", "1=a\nno equals here\n2=b", {{1, "a"}, {2, "b"}}, {2}},
        {"ID not an integer", "x=1\n1.5=a\n=b\n+-2=c\n2 3=d", {}, {1, 2, 3, 4, 5}},
        {"ID out of range", "99999999999=big\n3=ok", {{3, "ok"}}, {1}},
        {"lone carriage return", "1=a\r\n\r", {{1, "a\r"}}, {2}},
    };
    for (const ReadCase& c : cases) {
        const LanguageLines lines = ParseLanguageText(c.text);
        std::vector<std::pair<int, std::string>> entries;
        for (const auto& e : lines.entries)
            entries.emplace_back(e.id, e.text);
        std::vector<int> skipped;
        for (const auto& s : lines.skipped)
            skipped.push_back(s.line);
        EXPECT_EQ(entries, c.entries) << c.name;
        EXPECT_EQ(skipped, c.skippedLines) << c.name;
    }
}

// The first variable that is neither null nor empty decides alone: with en_GB first, a later zh_CN
// is not looked at, while an empty first one lets the second decide. A lone "z" is too short to
// count as Chinese.
TEST(LanguageLocaleTest, FirstSetVariableDecides) {
    struct Case {
        const char *all, *messages, *lang;
        LanguageID expected;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "zh_CN.UTF-8", LanguageID::Chinese},
        {nullptr, nullptr, "zh_TW", LanguageID::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", LanguageID::English},
        {nullptr, nullptr, "de_DE.UTF-8", LanguageID::English},
        {nullptr, nullptr, "C", LanguageID::English},
        {nullptr, nullptr, nullptr, LanguageID::English},
        {"", "", "", LanguageID::English},
        {"en_GB.UTF-8", nullptr, "zh_CN.UTF-8", LanguageID::English},
        {"", "zh_CN.UTF-8", "en_US.UTF-8", LanguageID::Chinese},
        {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", LanguageID::Chinese},
        {nullptr, "", "z", LanguageID::English},
    };
    // Null becomes a dash, as streaming a null character pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.all, c.messages, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(LanguageLocaleTest, CommandLineThenSavedChoiceThenLocale) {
    const LanguageChoice none{};
    const LanguageChoice localeZh{.locale = LanguageID::Chinese};
    const LanguageChoice both{.commandLine = LanguageID::English, .locale = LanguageID::Chinese};
    EXPECT_EQ(ResolveLanguage(none, -1), std::nullopt);
    EXPECT_EQ(ResolveLanguage(localeZh, -1), LanguageID::Chinese);
    EXPECT_EQ(ResolveLanguage(localeZh, 1), LanguageID::English);
    EXPECT_EQ(ResolveLanguage(both, 0), LanguageID::English);
    // A saved value that names no language counts as no choice.
    EXPECT_EQ(ResolveLanguage(localeZh, 7), LanguageID::Chinese);
    EXPECT_EQ(LanguageFromName("en"), LanguageID::English);
    EXPECT_EQ(LanguageFromName("ZH"), LanguageID::Chinese);
    EXPECT_EQ(LanguageFromName("fr"), std::nullopt);
}

// A run on assets holding only the two language files given.
class LanguageManagerTest : public ::testing::Test {
  protected:
    void Files(const std::string& chinese, const std::string& english) {
        test::WriteText(assets_ / "Language/Chinese.txt", chinese);
        test::WriteText(assets_ / "Language/English.txt", english);
    }
    void Start() {
        rt_ = std::make_unique<engine::Runtime>(
            engine::Runtime::Options{.assetsRoot = assets_.path(), .dataDir = data_.path()});
        rt_->log.muted = true;
        // Muting does not keep messages from a subscriber, which lets the tests read the log
        // without printing it.
        rt_->log.Subscribe([this](const std::string& m, engine::LogType) { log_.push_back(m); });
        rt_->scenes.CreateScene("Test");
        GameEventManager::Instance().AddListener(
            EventID::UpdateLanguage,
            EventDelegateCallBack(this, "count", [this](const EventInfo&) { ++raised_; }));
    }
    LanguageManager& lm() { return LanguageManager::Instance(); }

    // The folders are declared before the runtime, so they are destroyed after it and still exist
    // while it shuts down.
    Folder assets_{"language-assets"};
    Folder data_{"language-data"};
    std::unique_ptr<engine::Runtime> rt_;
    std::vector<std::string> log_;
    int raised_ = 0;
};

TEST_F(LanguageManagerTest, FirstSwitchReadsEnglishAndChineseLeavesOtherIDsInEnglish) {
    Files("1=一\n2=二", "1=one\n2=two\n3=three");
    Start();
    EXPECT_EQ(lm().Language(), LanguageID::Chinese);
    EXPECT_TRUE(lm().LanguageTable.empty());

    lm().SetLanguage(lm().Language() == LanguageID::Chinese ? LanguageID::English : LanguageID::Chinese);
    EXPECT_EQ(lm().Language(), LanguageID::English);
    EXPECT_EQ(lm().languageFilePath, assets_.path().string() + "/Language/English.txt");
    EXPECT_EQ(lm().LanguageTable, (std::map<int, std::string>{{1, "one"}, {2, "two"}, {3, "three"}}));

    lm().SetLanguage(LanguageID::Chinese);
    // The switch writes over the IDs that the Chinese file has and keeps the rest, so 3 still
    // reads "three".
    EXPECT_EQ(lm().LanguageTable, (std::map<int, std::string>{{1, "一"}, {2, "二"}, {3, "three"}}));
    EXPECT_EQ(raised_, 2);
}

TEST_F(LanguageManagerTest, RepeatedIDLastWinsAndFaultyLinesAreToldOnceWithFileAndLine) {
    Files("1=a\n1=b\nbroken\n", "9=x");
    Start();
    lm().SetLanguage(LanguageID::Chinese);
    lm().SetLanguage(LanguageID::Chinese);
    EXPECT_EQ(lm().Text(1, "?"), "b");
    const std::string file = assets_.path().string() + "/Language/Chinese.txt";
    int line3 = 0, line4 = 0;
    for (const std::string& m : log_) {
        line3 += m.find(file + ":3:") != std::string::npos;
        line4 += m.find(file + ":4:") != std::string::npos;
    }
    EXPECT_EQ(line3, 1);
    EXPECT_EQ(line4, 1);
}

TEST_F(LanguageManagerTest, UnreadableFileKeepsTheTableAndStillRaises) {
    Files("1=一", "1=one");
    Start();
    lm().SetLanguage(LanguageID::Chinese);
    std::filesystem::remove(assets_ / "Language/English.txt");
    lm().SetLanguage(LanguageID::English);
    EXPECT_EQ(lm().Language(), LanguageID::English);
    // The language has changed but the texts have not: a failed read leaves the old table in place
    // and the event is raised all the same, so listeners run with Chinese text under English.
    EXPECT_EQ(lm().LanguageTable, (std::map<int, std::string>{{1, "一"}}));
    EXPECT_EQ(raised_, 2);
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("English.txt: cannot be read"), std::string::npos) << log_.back();
}

TEST_F(LanguageManagerTest, TheManagerGoesWithItsSceneAndTheNextOneStartsEmpty) {
    Files("1=一", "1=one");
    Start();
    lm().SetLanguage(LanguageID::English);
    EXPECT_EQ(LanguageText(1, "fallback"), "one");
    engine::Destroy(lm().gameObject);
    rt_->Frame(1.0f / 30.0f);
    // The text is gone with its manager. The lm() calls after it get a new one, which has the
    // Chinese default and an empty table until its first SetLanguage.
    EXPECT_EQ(LanguageText(1, "fallback"), "fallback");
    EXPECT_EQ(lm().Language(), LanguageID::Chinese);
    EXPECT_TRUE(lm().LanguageTable.empty());
}

}  // namespace
}  // namespace stompwalk
