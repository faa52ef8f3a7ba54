// The items that break at a touch, met on the levels' tracks by a walker a finger drags along.
#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/physics/fracture.h"
#include "engine/services/haptics.h"
#include "gameplay/items/splinter_item_controller.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

// The first level whose track holds an item named `name`, from level `from` on.
int LevelWith(const std::string& name, int from = 1) {
    for (int n = from; n <= 20; ++n) {
        auto text = engine::Files::ReadFile(engine::test::Headless::AssetsRoot() /
                                            ("Scenes/Level" + std::to_string(n) + ".json"));
        if (text && text->find("\"Items/" + name + "\"") != std::string::npos) return n;
    }
    return 0;
}

void HoldTrapdoorsShut() {
    for (auto* trapdoor : engine::GameObject::FindObjectsOfType<engine::Timeline>()) {
        if (trapdoor->gameObject->name.rfind("Pitfall", 0) != 0) continue;
        trapdoor->Stop();
        trapdoor->transform->Find("Hole")->gameObject->SetActive(false);
    }
}

template <class T>
T* First(const std::string& name) {
    for (T* item : engine::GameObject::FindObjectsOfType<T>())
        if (item->name() == name) return item;
    return nullptr;
}

class PushBack : public ::testing::TestWithParam<const char*> {};

// The lighter and the candy throw the walker back once, 20 units, in the step they shatter in.
TEST_P(PushBack, ShatteringThrowsTheWalkerBackOnceInTheSameStep) {
    const int level = LevelWith(GetParam());
    ASSERT_GT(level, 0);
    Scenario game(level);
    ASSERT_TRUE(game.WaitForLevelStart());
    HoldTrapdoorsShut();
    auto* item = First<SplinterItemController>(GetParam());
    ASSERT_NE(item, nullptr);
    PlayerController* walker = game.walker();

    game.PressAt(100.0f);
    float before = game.walkerPosition().z;
    ASSERT_TRUE(game.DragUntil(
        20.0f,
        [&] {
            if (!item->isFrist) return true;
            before = game.walkerPosition().z;
            return false;
        },
        3000));
    // A frame is at most two steps of 0.03 units of full-speed walking each; the push is 20 back.
    EXPECT_LT(game.walkerPosition().z, before - 15.0f);
    EXPECT_FALSE(item->goMesh->activeSelf());
    const float after = game.walkerPosition().z;
    // Walking on over the pieces does not throw it back again.
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return game.walkerPosition().z > item->transform->position().z + 10.0f; }, 3000));
    EXPECT_GT(game.walkerPosition().z, after);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return !walker->canMove; }, 4000));
    EXPECT_EQ(game.Entered(UIPanelType::Loss), -1);
}

INSTANTIATE_TEST_SUITE_P(Items, PushBack, ::testing::Values("Lighter", "Candy"));

// An ice block cracks under a shoe into ten pieces, with its sound and no pulse.
TEST(IceBlock, CracksIntoTenPiecesWithoutAPulse) {
    const int level = LevelWith("Ice");
    ASSERT_GT(level, 0);
    Scenario game(level);
    ASSERT_TRUE(game.WaitForLevelStart());
    HoldTrapdoorsShut();
    GameManager::Instance().Setting.IsEnableVibrate = true;
    auto* ice = First<SplinterItemController>("Ice");
    ASSERT_NE(ice, nullptr);
    auto pieces = [] {
        int n = 0;
        for (auto* p : engine::GameObject::FindObjectsOfType<engine::FracturePiece>())
            n += p->source.get() && p->source->name == "Ice_mesh" ? 1 : 0;
        return n;
    };
    auto pulses = [] { return engine::Haptics::Instance().pulseCount(engine::HapticKind::HeavyImpact); };
    int before = pulses();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f,
        [&] {
            if (!ice->isFrist) return true;
            before = pulses();
            return false;
        },
        3000));
    EXPECT_EQ(pieces(), 10);
    // The frame of the crack added no pulse.
    EXPECT_EQ(pulses(), before);
    engine::Fracture* fracture = engine::Fracture::Find();
    ASSERT_NE(fracture, nullptr);
    EXPECT_EQ(fracture->fragmentCount, 10);
}

}  // namespace
}  // namespace stompwalk::test
