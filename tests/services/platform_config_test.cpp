/*
 * Checks how the platform settings are read, both from the shipped assets and from JSON text
 * passed straight to Parse. Of hands out the one config kept for a runtime, so those tests
 * subscribe to the log before calling it in order to catch errors raised during loading. Parse
 * fills a config supplied by the caller and returns an error text, which is empty on success.
 */
#include "services/platform_config.h"

#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace stompwalk {
namespace {

TEST(PlatformConfigTest, TheShippedFileReadsWithoutComplaint) {
    int errors = 0;
    engine::test::Headless h;
    h.rt().log.muted = true;
    // The bool from the comparison adds 1 for an error and 0 for other log types.
    h.rt().log.Subscribe(
        [&](const std::string&, engine::LogType type) { errors += type == engine::LogType::Error; });
    const PlatformConfig& config = PlatformConfig::Of(h.rt());
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(config.channel, "1007");
    EXPECT_GT(config.videoSeconds, 0.0f);
    // Comparing addresses shows that a second call returns the same object and not a fresh read.
    EXPECT_EQ(&PlatformConfig::Of(h.rt()), &config);
}

TEST(PlatformConfigTest, ParseTakesWhatIsGivenAndNamesWhatDoesNotFit) {
    {
        PlatformConfig c;
        ASSERT_EQ(PlatformConfig::Parse(R"({"channel": "1012", "ready": {"interstitial": false},
                                           "exitDialog": true,
                                           "rewardedVideo": {"seconds": 2.5, "ends": "closed"}})",
                                        c),
                  "");
        // Fields the text leaves out keep their defaults: "ready" names only the interstitial, so
        // rewardedVideoReady stays true.
        EXPECT_EQ(c.channel, "1012");
        EXPECT_FALSE(c.interstitialReady);
        EXPECT_TRUE(c.rewardedVideoReady);
        EXPECT_TRUE(c.exitDialog);
        EXPECT_FLOAT_EQ(c.videoSeconds, 2.5f);
        EXPECT_EQ(c.videoEnds, PlatformConfig::VideoEnd::Closed);
    }
    // An error inside a nested object carries the outer field's name first, as in "ready":
    // "video".
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "does not parse as JSON"},
        {"[]", "is not a JSON object"},
        {R"({"chanel": "1005"})", "\"chanel\" is not a known field"},
        {R"({"channel": 1005})", "\"channel\" is not a text of digits"},
        {R"({"channel": "10a5"})", "\"channel\" is not a text of digits"},
        {R"({"ready": true})", "\"ready\" is not an object"},
        {R"({"ready": {"video": true}})", "\"ready\": \"video\" is not a known field"},
        {R"({"ready": {"nativeAd": "yes"}})", "\"ready\": \"nativeAd\" is not true or false"},
        {R"({"exitDialog": 1})", "\"exitDialog\" is not true or false"},
        {R"({"rewardedVideo": {"seconds": 0}})",
         "\"rewardedVideo\": \"seconds\" is not a number of seconds above 0 and at most 600"},
        {R"({"rewardedVideo": {"ends": "never"}})",
         "\"rewardedVideo\": \"ends\" is neither \"reward\" nor \"closed\""},
    };
    for (const auto& c : cases) {
        PlatformConfig config;
        // None of the texts contains this channel, so finding it afterwards means Parse left it
        // alone.
        config.channel = "1238";
        EXPECT_EQ(PlatformConfig::Parse(c.text, config), c.error) << c.text;
        // Nothing of a file that does not fit is taken.
        EXPECT_EQ(config.channel, "1238") << c.text;
    }
}

TEST(PlatformConfigTest, AMissingFileFallsBackToTheDefaultsWithAnError) {
    // The folder exists but the test puts no settings file in it, so loading starts normally and
    // fails only at the file.
    const auto empty = std::filesystem::temp_directory_path() / "stompwalk-no-assets";
    std::filesystem::create_directories(empty);
    std::string error;
    engine::test::Headless h(1, empty);
    h.rt().log.muted = true;
    h.rt().log.Subscribe([&](const std::string& m, engine::LogType type) {
        if (type == engine::LogType::Error) error = m;
    });
    EXPECT_EQ(PlatformConfig::Of(h.rt()).channel, PlatformConfig{}.channel);
    EXPECT_NE(error.find("Platform.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace stompwalk
