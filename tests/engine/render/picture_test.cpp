// Pictures drawn in memory: the nearer part hides the farther, the edges are smoothed, a clip height cuts,
// and a registered picture is drawn once, when first asked for.
#include <gtest/gtest.h>

#include "engine/render/picture.h"
#include "engine/render/render_assets.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

std::shared_ptr<const Mesh> Box(Vector3 size, Vector3 offset, Vector4 tint) {
    return std::make_shared<const Mesh>(Mesh{
        .name = "box", .parts = {{.shape = MeshShape::Box, .size = size, .offset = offset, .tint = tint}}});
}

const std::uint8_t* Pixel(const Picture& p, int x, int y) {
    return &p.rgba[std::size_t(y * p.width + x) * 4];
}

TEST(Picture, TheNearerPartHidesTheFartherAndTheEdgesAreSmoothed) {
    // Seen along +z: the red box stands in front of the wider blue one.
    const std::vector<PictureModel> models = {
        {.mesh = Box({4, 4, 1}, {0, 0, 2}, {0, 0, 1, 1})},
        {.mesh = Box({2, 2, 1}, {0, 0, 0}, {1, 0, 0, 1})},
    };
    const Picture p = DrawPicture(models, {.width = 64, .height = 64, .samples = 4, .margin = 0.0f});
    ASSERT_EQ(p.width, 64);
    const std::uint8_t* centre = Pixel(p, 32, 32);
    EXPECT_GT(centre[0], 100);
    EXPECT_EQ(centre[2], 0);
    const std::uint8_t* side = Pixel(p, 4, 32);
    EXPECT_EQ(side[0], 0);
    EXPECT_GT(side[2], 100);
    EXPECT_EQ(side[3], 255);

    // A box turned 45° about the view: its edges cross pixels, which come out partly covered.
    const std::vector<PictureModel> turned = {
        {.mesh = std::make_shared<const Mesh>(
             Mesh{.parts = {{.shape = MeshShape::Box, .size = {2, 2, 2}, .rotation = {0, 0, 45}}}})}};
    const Picture q = DrawPicture(turned, {.width = 32, .height = 32, .samples = 4, .margin = 0.1f});
    int partial = 0;
    for (int y = 0; y < q.height; ++y)
        for (int x = 0; x < q.width; ++x)
            partial += q.Alpha(x, y) > 0 && q.Alpha(x, y) < 255;
    EXPECT_GT(partial, 40);
    EXPECT_EQ(q.Alpha(0, 0), 0);
    EXPECT_EQ(q.Alpha(16, 16), 255);
}

TEST(Picture, NothingAboveTheClipIsDrawnAndTheRestIsFitted) {
    // A tall column cut at half its height fills the picture as a square would.
    const std::vector<PictureModel> models = {
        {.mesh = Box({1, 4, 1}, {0, 2, 0}, Vector4(1.0f)), .clipAbove = 1.0f}};
    const Picture p = DrawPicture(models, {.width = 40, .height = 40, .samples = 2, .margin = 0.0f});
    EXPECT_EQ(p.Alpha(20, 2), 255);
    EXPECT_EQ(p.Alpha(20, 37), 255);
    EXPECT_EQ(p.Alpha(2, 20), 255);
}

TEST(Picture, ARegisteredPictureIsDrawnOnceWhenFirstAskedFor) {
    test::Headless h;
    auto& assets = h.rt().Get<RenderAssets>();
    int draws = 0;
    assets.AddPicture("Thing", [&] {
        ++draws;
        return Picture{.width = 1, .height = 1, .rgba = {255, 255, 255, 255}};
    });
    assets.AddSilhouette("Thing silhouette", "Thing");
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(assets.HasPicture("Thing silhouette"));
    const auto shadow = assets.GetPicture("Thing silhouette");
    const auto look = assets.GetPicture("Thing");
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(shadow.picture, look.picture);
    EXPECT_TRUE(shadow.silhouette);
    EXPECT_FALSE(look.silhouette);
    EXPECT_EQ(assets.GetPicture("Nothing").picture, nullptr);
}

}  // namespace
