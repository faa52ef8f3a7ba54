/*
 * Checks that term lookup follows the current language and falls back to the key itself, and that
 * the parser's error texts say which term or language is at fault.
 */
#include "engine/services/localization.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/support/headless.h"

namespace engine {
namespace {

TEST(LocalizationTest, TranslatesIntoTheCurrentLanguage) {
    test::Headless h;
    Localization& terms = h.rt().Get<Localization>();
    terms.SetCurrentLanguage("English");
    const std::string english = terms.Translate("AD/BREAK");
    terms.SetCurrentLanguage("Chinese");
    const std::string chinese = terms.Translate("AD/BREAK");
    // No wording is pinned: the two texts need only differ from each other, and the English one
    // from its key.
    EXPECT_FALSE(english.empty());
    EXPECT_NE(english, "AD/BREAK");
    EXPECT_NE(chinese, english);
    EXPECT_EQ(terms.Languages(), (std::vector<std::string>{"Chinese", "English"}));

    EXPECT_EQ(terms.Translate("NO/SUCH"), "NO/SUCH");
    terms.SetCurrentLanguage("Klingon");
    EXPECT_EQ(terms.Translate("AD/BREAK"), "AD/BREAK");
}

TEST(LocalizationTest, ParseNamesWhatDoesNotFit) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"A": {"English": "a"}})", ""},
        {"{", "does not parse as JSON"},
        {"[]", "is not a JSON object of terms"},
        {R"({"A": "a"})", "term \"A\" is not an object of languages"},
        {R"({"A": {"English": 3}})", "term \"A\", language \"English\" is not a text"},
    };
    // Parse reports through its returned string, where empty means success, so the first row is
    // the well-formed case; the later rows fail one nesting level deeper each.
    for (const auto& c : cases) {
        std::map<std::string, std::map<std::string, std::string>> terms;
        EXPECT_EQ(Localization::Parse(c.text, terms), c.error) << c.text;
    }
}

}  // namespace
}  // namespace engine
