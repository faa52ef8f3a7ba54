// The shattering items: one touch breaks the first child into the fracture controller's pieces, with the
// flavour's fracture settings, feedback and extra steps; the diamond pays 10 into the level score.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/core/scene.h"
#include "engine/physics/fracture.h"
#include "engine/render/renderer.h"
#include "gameplay/items/splinter_item_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

// Breaks items by moving a shoe onto them, then looks at the hidden mesh, the pieces in the scene,
// the score and the feedback. The fixture places one fracture controller before each test, and a
// touched item writes its own settings into it, so the tests read them back from there. Counters
// and pieces pile up within a test, so the table of flavours compares each case with the values
// noted just before it.
class SplinterTest : public ItemTest {
  protected:
    SplinterTest() { fracture = Place<engine::Fracture>("Effects/Fracture"); }

    // Looks only at the root objects of the loaded scenes: a piece parented under another object
    // would not be counted.
    static int Pieces() {
        int n = 0;
        for (auto* scene : engine::Runtime::Current().scenes.loadedScenes())
            for (const auto& root : scene->roots())
                n += root->GetComponent<engine::FracturePiece>() ? 1 : 0;
        return n;
    }

    // A plain pointer, so it must not be read once a test has destroyed the controller's object.
    engine::Fracture* fracture = nullptr;
};

struct Flavour {
    const char* path;
    bool emoji;
    float radius, force;
    int fragments;
    // The exact sounds in order; an empty list means that the item must stay silent, as the
    // diamond does when it shows an emoji instead.
    std::vector<std::string> sounds;
    int pulses;
    int score;
    std::vector<const char*> particles;
};

TEST_F(SplinterTest, EachFlavourShattersWithItsSettingsAndFeedback) {
    const std::vector<Flavour> cases = {
        {"Items/Diamond", false, 5.0f, 30.0f, 50, {"diamond"}, 1, 10, {}},
        {"Items/Diamond", true, 5.0f, 30.0f, 50, {}, 0, 10, {}},
        {"Items/Lighter",
         false,
         5.0f,
         30.0f,
         50,
         {"lighter"},
         1,
         0,
         {"CartoonyFightAction2", "CartoonyBodySlam"}},
        {"Items/Candy", false, 0.1f, 0.1f, 15, {"lighter"}, 1, 0, {"SoftBodySlam"}},
        {"Items/Ice", false, 0.001f, 0.0001f, 10, {"diamond"}, 0, 0, {}},
    };
    float x = 0.0f;
    for (const Flavour& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.emoji ? " with emoji" : ""));
        const int scoreBefore = gm->CurScore;
        const int pulsesBefore = pulses();
        // Marks where this case's sounds begin, since Heard() still holds those of the earlier
        // cases.
        const size_t heardBefore = Heard().size();
        const int piecesBefore = Pieces();
        const int emojisBefore = Emojis();
        auto* item = Place<SplinterItemController>(c.path, {{"IsEmoji", c.emoji}});
        ASSERT_NE(item, nullptr);
        // Each case stands apart, so that the shoe touches only the newest item.
        x += 10.0f;
        item->transform->SetPosition({x, 0.0f, 0.0f});
        // The shoe spends one frame away from the new item, so that coming down to 1.0 counts as a
        // fresh entry.
        shoe->transform->SetPosition({x, kAway, 0.0f});
        Frames(1);
        shoe->transform->SetPosition({x, 1.0f, 0.0f});
        Frames(1);

        EXPECT_FALSE(item->isFrist);
        EXPECT_FALSE(item->goMesh->activeSelf());
        EXPECT_FLOAT_EQ(fracture->radius, c.radius);
        EXPECT_FLOAT_EQ(fracture->force, c.force);
        EXPECT_EQ(fracture->fragmentCount, c.fragments);
        // Compared as a difference because pieces of earlier cases can still lie in the scene: the
        // second diamond must add 50 of its own.
        EXPECT_EQ(Pieces() - piecesBefore, c.fragments);
        EXPECT_EQ(gm->CurScore - scoreBefore, c.score);
        EXPECT_EQ(pulses() - pulsesBefore, c.pulses);
        EXPECT_EQ(std::vector<std::string>(Heard().begin() + static_cast<long>(heardBefore), Heard().end()),
                  c.sounds);
        // Both sides are yes or no, so this also fails when an emoji appears for an item that
        // should show none.
        EXPECT_EQ(Emojis() > emojisBefore, c.emoji);
        for (const char* child : c.particles)
            EXPECT_TRUE(item->gameObject->GetComponentAt<engine::ParticleSystem>(child)->isPlaying())
                << child;

        // A second touch of the broken item does nothing.
        shoe->transform->SetPosition({x, kAway, 0.0f});
        Frames(1);
        shoe->transform->SetPosition({x, 1.0f, 0.0f});
        Frames(1);
        EXPECT_EQ(gm->CurScore - scoreBefore, c.score);
        EXPECT_EQ(pulses() - pulsesBefore, c.pulses);
        EXPECT_EQ(Pieces() - piecesBefore, c.fragments);
    }
}

TEST_F(SplinterTest, DiamondFlashesInItsMaterialBeforeItBreaks) {
    auto* diamond = Place<SplinterItemController>("Items/Diamond");
    // Still usable after the break, because breaking switches the mesh object off and does not
    // destroy it.
    auto* look = diamond->goMesh->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(look->material->name, "Diamond");
    At(1.0f);
    EXPECT_EQ(look->material->name, "Diamond flash");
}

TEST_F(SplinterTest, OnlyTheShoesBreakIt) {
    auto* ice = Place<SplinterItemController>("Items/Ice");
    engine::GameObject* other = MakeShoe(nullptr, "Untagged");
    At(1.0f, other);
    // isFrist stays true until the item breaks, so true here means that the untagged object did
    // not use up the single break.
    EXPECT_TRUE(ice->isFrist);
    EXPECT_TRUE(ice->goMesh->activeSelf());
}

TEST_F(SplinterTest, MeshGivenToDestroyCountsAsGone) {
    auto* diamond = Place<SplinterItemController>("Items/Diamond");
    // No frame runs between this call and the touch, so the item itself has to notice that its
    // mesh is on the way out.
    engine::Destroy(diamond->goMesh.get());
    shoe->transform->SetPosition({0.0f, 1.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(gm->CurScore, 0);
    EXPECT_EQ(Pieces(), 0);
}

TEST_F(SplinterTest, WithoutAFractureControllerItStillBreaksAndPaysOnce) {
    engine::Destroy(fracture->gameObject);
    // Lets the destruction finish, so that the diamond is placed in a scene without a controller.
    Frames(1);
    auto* diamond = Place<SplinterItemController>("Items/Diamond");
    At(1.0f);
    Leave();
    // The second entry finds the mesh already off; paying again would leave twice kDiamondScore.
    At(1.0f);
    EXPECT_FALSE(diamond->goMesh->activeSelf());
    EXPECT_EQ(gm->CurScore, SplinterItemController::kDiamondScore);
}

}  // namespace
}  // namespace stompwalk::test
