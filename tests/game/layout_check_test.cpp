#include "game/layout_check.h"

#include <sstream>

#include <gtest/gtest.h>

#include "game/content_check.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using test::AssetsCopy;

std::string Listed(const std::vector<LayoutFinding>& findings) {
    std::string out;
    for (const LayoutFinding& f : findings)
        out += f.Line() + "\n";
    return out;
}

// Every panel of the game in both languages and the three window shapes: nothing to mend.
TEST(LayoutCheckTest, TheGamesPanelsFitInBothLanguagesAndEveryWindowShape) {
    const std::vector<LayoutFinding> findings = CheckLayout(engine::test::Headless::AssetsRoot());
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

// The faults the check is there for, made in a copy of the language files: a word too long for its round
// button, a title that wraps onto the line under it, a caption wider than its tab's highlight. Each is
// named with its panel, its path and its sizes, in English only, and the command exits 1.
TEST(LayoutCheckTest, TextsThatDoNotFitAreNamedWithTheirPanelPathAndSizes) {
    AssetsCopy assets;
    std::string english = test::ReadText(assets / "Language/English.txt");
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = english.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        english.replace(at, from.size(), to);
    };
    replace("103=Vibration", "103=Vibrationalness");
    replace("701=Open chests with keys", "701=Open all of the chests with your keys");
    replace("505=Star skins", "505=Starry skins");
    assets.Write("Language/English.txt", english);

    const std::string listed = Listed(CheckLayout(assets.path()));
    const auto has = [&](const std::string& what) {
        return listed.find(what) != std::string::npos ? testing::AssertionSuccess()
                                                      : testing::AssertionFailure() << what << " in\n"
                                                                                    << listed;
    };
    EXPECT_TRUE(has("TopBar: togVibrate/Label: the word \"Vibrationalness\" ("));
    EXPECT_TRUE(has("wide) is cut: its rect is 96 x 30 [en 9:16, en wide, en tall]"));
    EXPECT_TRUE(has("Lottery: LotteryBox/title/txtTitle: \"Open all of the chests with your keys\" is "));
    EXPECT_TRUE(has("taller than its rect 440 x 70"));
    EXPECT_TRUE(has("overlaps the text LotteryBox/title/txtTips"));
    EXPECT_TRUE(has("SkinBag: bg/Tabs/tabStar/Label: \"Starry skins\" ("));
    EXPECT_TRUE(has("reaches out of Background/Checkmark of its button (132 x 60)"));
    EXPECT_EQ(listed.find("[zh"), std::string::npos) << listed;

    std::ostringstream out, err;
    EXPECT_EQ(RunContentCheck({"--layout", assets.path().string()}, out, err), 1);
    EXPECT_EQ(out.str(), listed);
}

TEST(LayoutCheckTest, TheCommandsHelpNamesTheLayoutCheck) {
    std::ostringstream out, err;
    EXPECT_EQ(RunContentCheck({"--help"}, out, err), 2);
    EXPECT_NE(err.str().find("stompwalk-check --layout [ASSETS]"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace stompwalk
