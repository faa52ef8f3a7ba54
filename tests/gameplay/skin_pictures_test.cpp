// Every skin the content holds has a picture drawn from its own model, told apart from every other one,
// centred, and a silhouette of the same shape.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/render/picture.h"
#include "engine/render/render_assets.h"
#include "gameplay/skin_pictures.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

// The centre of the opaque pixels, in pixels from the picture's centre.
engine::Vector2 OffCentre(const engine::Picture& p) {
    // The bounds start inside out, so the first pixel above 128 sets all four. With no such pixel
    // both offsets come to 0, which reads as centred; the opaque count in the test rules that case
    // out.
    int x0 = p.width, x1 = -1, y0 = p.height, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.Alpha(x, y) > 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // The upper bounds are inclusive, hence the + 1: columns 2 to 5 of a picture 8 wide give 8 *
    // 0.5 - 4 = 0.
    return {(x0 + x1 + 1) * 0.5f - p.width * 0.5f, (y0 + y1 + 1) * 0.5f - p.height * 0.5f};
}

TEST(SkinPictures, EverySkinOfTheContentHasItsOwnCentredPictureAndSilhouette) {
    Scenario game;
    GameManager& gm = GameManager::Instance();
    // A set, so a skin that is both listed and a lottery prize is checked once and does not clash
    // with itself below.
    std::set<std::pair<int, int>> skins;
    for (int id : gm.AllSkin)
        skins.insert({ItemType::Shoe, id});
    for (int id = 0; id < GameManager::kFootSkinCount; ++id)
        skins.insert({ItemType::Foot, id});
    for (int id = 0; id < GameManager::kLineSkinCount; ++id)
        skins.insert({ItemType::Line, id});
    for (const auto& [id, prize] : gm.LotteryDatas)
        if (prize.IsSpecial) skins.insert({prize.ItemType, prize.ItemID});

    auto& assets = engine::Runtime::Current().Get<engine::RenderAssets>();
    // By their bytes.
    std::map<std::string, std::string> seen;
    for (const auto& [type, id] : skins) {
        const std::string name = SkinPictureName(type, id);
        SCOPED_TRACE(name);
        const auto look = assets.GetPicture(name);
        ASSERT_NE(look.picture, nullptr);
        EXPECT_FALSE(look.silhouette);
        const engine::Picture& p = *look.picture;
        ASSERT_GT(p.width, 0);
        // Four bytes a pixel, checked before the loop reads any alpha.
        ASSERT_EQ(p.rgba.size(), std::size_t(p.width * p.height * 4));
        int opaque = 0, edge = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int a = p.Alpha(x, y);
                opaque += a == 255;
                edge += a > 0 && a < 255;
            }
        // A whole thing, not a speck, with smoothed edges.
        EXPECT_GT(opaque, p.width * p.height / 6);
        EXPECT_GT(edge, p.width / 2);
        const engine::Vector2 off = OffCentre(p);
        EXPECT_LE(std::abs(off.x), 2.0f);
        EXPECT_LE(std::abs(off.y), 2.0f);
        // On equal bytes emplace keeps the earlier entry, so it->second names the skin this one
        // duplicates.
        const auto [it, fresh] = seen.emplace(std::string(p.rgba.begin(), p.rgba.end()), name);
        EXPECT_TRUE(fresh) << name << " looks the same as " << it->second;

        const auto shadow = assets.GetPicture(SkinSilhouetteName(type, id));
        EXPECT_TRUE(shadow.silhouette);
        // The same picture object, not an equal copy: only the silhouette flag tells the two
        // lookups apart.
        EXPECT_EQ(shadow.picture, look.picture);
    }
    // Catches skins absent from the lists above, which the loop would never visit; a duplicate
    // picture lowers the count too.
    EXPECT_EQ(seen.size(), std::size_t(12 + 6 + 6));
}

}  // namespace
}  // namespace stompwalk::test
