#include "game/save_notice.h"

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/language_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/boot.h"
#include "tests/core/game_test_support.h"

namespace stompwalk {
namespace {

using test::Folder;

// Saves that cannot be written (a file where the save folder should be) show the band across the top for
// as long as they fail, over every panel and level; the first save that gets through again takes it away.
TEST(SaveNoticeTest, TheBandLastsWhileSavesFailAndGoesWithTheFirstThatGetsThrough) {
    Folder data("data");
    const std::filesystem::path saves = data / "saves";
    std::filesystem::create_directories(saves);
    engine::Runtime rt({.assetsRoot = engine::test::Headless::AssetsRoot(), .dataDir = saves});
    rt.log.muted = true;
    rt.Get<LanguageChoice>().commandLine = LanguageID::English;
    RegisterGame(rt);
    ASSERT_TRUE(rt.Boot());
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            rt.Frame(1.0f / 30.0f);
    };
    frames(30);
    const SaveNotice& notice = rt.Get<SaveNotice>();
    EXPECT_FALSE(notice.failing());
    EXPECT_EQ(notice.band(), nullptr) << "no band while the saves get through";

    // The folder goes and a file takes its place: the next save fails, and the band stays while they do.
    const auto block = [&] {
        std::filesystem::remove_all(saves);
        test::WriteText(saves, "a file where the save folder should be");
        GameManager::Instance().SaveData();
    };
    block();
    frames(90);
    engine::GameObject* band = notice.band();
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(notice.failing());
    EXPECT_TRUE(band->activeInHierarchy()) << "90 frames after the failed save";
    engine::Transform* label = band->transform->Find("Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject->GetComponent<engine::Text>()->text, "Progress cannot be saved");

    // The folder is there again: the next save reaches it, and the band goes.
    std::filesystem::remove(saves);
    std::filesystem::create_directories(saves);
    GameManager::Instance().SaveData();
    frames(1);
    EXPECT_FALSE(notice.failing());
    EXPECT_FALSE(band->activeInHierarchy());
    EXPECT_TRUE(std::filesystem::exists(saves / "PlayerData.es3"));

    // And comes back with the next failure.
    block();
    frames(1);
    EXPECT_TRUE(band->activeInHierarchy());
}

}  // namespace
}  // namespace stompwalk
