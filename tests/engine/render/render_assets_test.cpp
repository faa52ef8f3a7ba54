// RenderAssets: named materials, meshes and sprites, and the stand-in for a name nobody registered.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

TEST(RenderAssets, UnknownNamesGiveTheVisibleStandInLoggedOnce) {
    test::Headless h;
    auto& assets = h.rt().Get<RenderAssets>();
    std::vector<std::string> warnings;
    // Muting does not cut off subscribers: the warnings still reach the lambda below, which is
    // what the count at the end relies on.
    h.rt().log.muted = true;
    h.rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    });

    auto material = assets.GetMaterial("ShoeSkin99");
    EXPECT_EQ(material, assets.missingMaterial());
    EXPECT_EQ(material->color, RenderAssets::kMissingColor);
    EXPECT_EQ(assets.GetMaterial("ShoeSkin99"), material);
    EXPECT_EQ(assets.GetMesh("LeftShoe99"), assets.missingMesh());
    EXPECT_FALSE(assets.missingMesh()->parts.empty());
    EXPECT_EQ(assets.GetSprite("emoji99")->color, RenderAssets::kMissingColor);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("ShoeSkin99"), std::string::npos);
}

TEST(RenderAssets, RegisteredNamesAreFoundAndReplaced) {
    test::Headless h;
    auto& assets = h.rt().Get<RenderAssets>();
    // Add hands back the registered object itself, so the later lookup can be compared with it by
    // identity and not just by colour.
    auto red = assets.Add(Material{.name = "Shoe0", .color = {1, 0, 0, 1}});
    assets.Add(Mesh::Primitive("LeftShoe0", MeshShape::Capsule, {1.0f, 0.6f, 2.4f}));
    assets.Add(Sprite{.name = "emoji0", .shape = SpriteShape::Face});
    EXPECT_EQ(assets.GetMaterial("Shoe0"), red);
    EXPECT_EQ(assets.GetMesh("LeftShoe0")->parts.at(0).shape, MeshShape::Capsule);
    EXPECT_EQ(assets.GetSprite("emoji0")->shape, SpriteShape::Face);

    // A shoe keeps the material it was given when the name is registered again.
    auto* shoe =
        GameObject::New("LeftSope")->AddComponent<SkinnedMeshRenderer>(assets.GetMesh("LeftShoe0"), red);
    // Registering the name again points it at a new object and leaves the old one unchanged. The
    // renderer holds the material and not the name, so it stays red while new lookups give blue.
    auto blue = assets.Add(Material{.name = "Shoe0", .color = {0, 0, 1, 1}});
    EXPECT_EQ(assets.GetMaterial("Shoe0"), blue);
    EXPECT_EQ(shoe->material, red);
}

}  // namespace
