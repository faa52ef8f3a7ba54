// The items that break at a touch, met on the levels' tracks by a walker a finger drags along.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/timeline.h"
#include "engine/audio/audio.h"
#include "engine/physics/fracture.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "gameplay/items/magic_cube_controller.h"
#include "gameplay/items/piggybank_controller.h"
#include "gameplay/items/roach_controller.h"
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

// Plays of `clip` begun in the frame just run.
int NewPlays(const std::string& clip) {
    int n = 0;
    for (const auto& sound : engine::Runtime::Current().Get<engine::Audio>().Playing())
        n += sound.clip == clip && sound.time == 0.0f ? 1 : 0;
    return n;
}

// Walks onto the item, then back well behind it and over it again, counting the plays of `clip` and the
// pulses given in the frames the item was touched.
struct TwoPasses {
    int plays = 0;
    int pulses = 0;
};

template <class Broken>
TwoPasses WalkOverTwice(Scenario& game, ItemController* item, const std::string& clip, Broken broken) {
    TwoPasses seen;
    auto pulses = [] { return engine::Haptics::Instance().pulseCount(engine::HapticKind::HeavyImpact); };
    auto count = [&] {
        seen.plays += NewPlays(clip);
        return false;
    };
    const float z = item->transform->position().z;
    game.PressAt(100.0f);
    int before = pulses();
    EXPECT_TRUE(game.DragUntil(
        20.0f,
        [&] {
            count();
            if (broken()) return true;
            before = pulses();
            return false;
        },
        3000));
    seen.pulses = pulses() - before;
    game.Lift();
    // Back behind it, then forward over it again.
    game.PressAt(600.0f);
    EXPECT_TRUE(game.DragUntil(
        -20.0f, [&] { return count() || game.walkerPosition().z < z - 25.0f; }, 3000));
    game.Lift();
    game.PressAt(100.0f);
    EXPECT_TRUE(game.DragUntil(
        20.0f, [&] { return count() || game.walkerPosition().z > z + 15.0f; }, 3000));
    game.Lift();
    return seen;
}

class KindOnTrack : public ::testing::Test {
  protected:
    template <class T>
    T* Start(const std::string& name, bool vibrate = true) {
        const int level = LevelWith(name);
        EXPECT_GT(level, 0);
        game = std::make_unique<Scenario>(level);
        EXPECT_TRUE(game->WaitForLevelStart());
        HoldTrapdoorsShut();
        GameManager::Instance().Setting.IsEnableSound = true;
        GameManager::Instance().Setting.IsEnableVibrate = vibrate;
        return First<T>(name);
    }
    std::unique_ptr<Scenario> game;
};

// The piggy bank bursts the first time and stays burst: walking over it again does nothing.
TEST_F(KindOnTrack, PiggyBankBurstsOnceWhateverWalksOverItLater) {
    auto* pig = Start<PiggybankController>("PiggyBank");
    ASSERT_NE(pig, nullptr);
    int booms = 0;
    const int id =
        game->rt().log.Subscribe([&](const std::string& line, engine::LogType) { booms += line == "boom"; });
    const TwoPasses seen = WalkOverTwice(*game, pig, "piggybank", [&] { return !pig->isFirst; });
    game->rt().log.Unsubscribe(id);
    EXPECT_EQ(booms, 1);
    EXPECT_EQ(seen.plays, 1);
    EXPECT_EQ(seen.pulses, 1);
    EXPECT_FALSE(pig->goMesh->activeSelf());
    EXPECT_TRUE(pig->goMix->activeSelf());
}

// The magic cube blows apart once; with vibration off it gives no pulse.
TEST_F(KindOnTrack, MagicCubeBlowsApartOnceAndGivesNoPulseWithoutVibration) {
    auto* cube = Start<MagicCubeController>("MagicCube", false);
    ASSERT_NE(cube, nullptr);
    const TwoPasses seen = WalkOverTwice(*game, cube, "magic cube", [&] { return cube->isEnd; });
    EXPECT_EQ(seen.plays, 1);
    EXPECT_EQ(seen.pulses, 0);
    for (auto& body : cube->rigidbodies)
        EXPECT_FALSE(body->isKinematic());
}

// The roach stays flat, and each time a shoe comes down on it again its sound comes again.
TEST_F(KindOnTrack, RoachStaysFlatAndSoundsAtEveryStepOnIt) {
    auto* roach = Start<RoachController>("Roach");
    ASSERT_NE(roach, nullptr);
    const TwoPasses seen = WalkOverTwice(*game, roach, "roach", [&] { return Crushed(roach); });
    EXPECT_TRUE(Crushed(roach));
    EXPECT_GE(seen.plays, 2);
    EXPECT_EQ(seen.pulses, 1);
    EXPECT_FALSE(roach->animator->enabled());
}

}  // namespace
}  // namespace stompwalk::test
