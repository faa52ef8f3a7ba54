// Each kind of item of the squash, burst, keyboard and piano families, stepped on by the walker in a short
// level of its own, with nothing but a finger dragged across the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/anim/point_cache.h"
#include "engine/audio/audio.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "gameplay/items/balloon_controller.h"
#include "gameplay/items/basketball_controller.h"
#include "gameplay/items/bread_controller.h"
#include "gameplay/items/cap_controller.h"
#include "gameplay/items/colorball_controller.h"
#include "gameplay/items/duck_yellow_controller.h"
#include "gameplay/items/key_controller.h"
#include "gameplay/items/keyboard_controller.h"
#include "gameplay/items/line_controller.h"
#include "gameplay/items/octopus_controller.h"
#include "gameplay/items/sushi_controller.h"
#include "tests/scenarios/item_scene.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

using engine::GameObject;

// One level with the given pieces, walked with a held drag; what was heard and where the walker was are
// noted every frame.
class ItemWalk {
  public:
    explicit ItemWalk(const nlohmann::json& items) : scene_(items), game_(1, 1, nullptr, scene_.root()) {}

    // Call this before looking up or walking anything. A failed boot ends it at once, without
    // waiting for a level that cannot start.
    bool Start() { return game_.booted() && game_.WaitForLevelStart(); }
    Scenario& game() { return game_; }

    // Drags right (or left, with a negative dx) until the walker has passed z, then lifts the finger.
    bool WalkTo(float z, float dx = 20.0f) {
        game_.PressAt(dx > 0 ? 100.0f : 600.0f);
        bool reached = false;
        // The limit of 900 frames turns a walker that is stuck into a false result instead of an
        // endless loop.
        for (int i = 0; i < 900 && !reached; ++i) {
            game_.Drag(dx, 1);
            Note();
            const float at = game_.walkerPosition().z;
            // The comparison follows the sign of dx: a walk back to -5 ends once z is at or below
            // it.
            reached = dx > 0 ? at >= z : at <= z;
        }
        game_.Lift();
        Note();
        return reached;
    }
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) {
            game_.Step();
            Note();
        }
    }

    // Called after every frame of the walk.
    std::function<void()> onFrame;

    // Counts over the whole life of the walk, so a later WalkTo adds to the same total.
    int Heard(const std::string& clip) const {
        return static_cast<int>(std::count(heard_.begin(), heard_.end(), clip));
    }
    const std::vector<float>& walkerZ() const { return walkerZ_; }
    // A running total, not the pulses since some moment: the tests compare it directly, so a pulse
    // before the walk would count too.
    static int Pulses() { return engine::Haptics::Instance().pulseCount(engine::HapticKind::HeavyImpact); }

    template <class T>
    static T* Find(const std::string& name) {
        // Gives null both when no object has the name and when it lacks the component.
        GameObject* obj = GameObject::Find(name);
        return obj ? obj->GetComponent<T>() : nullptr;
    }

  private:
    // The plays begun since the last note are the newest in progress (none ends within a frame).
    void Note() {
        engine::Audio& audio = game_.rt().Get<engine::Audio>();
        const std::vector<engine::Audio::Sound> now = audio.Playing();
        // With 5 plays noted, 7 started and 3 in progress, 2 are fresh and the loop reads indices
        // 1 and 2. The minimum keeps the start index from wrapping below zero. At the first note
        // everything still playing counts as fresh, which the tests tolerate because they ask for
        // clips by name.
        const size_t fresh = std::min(static_cast<size_t>(audio.playsStarted() - started_), now.size());
        for (size_t i = now.size() - fresh; i < now.size(); ++i)
            heard_.push_back(now[i].clip);
        started_ = audio.playsStarted();
        walkerZ_.push_back(game_.walkerPosition().z);
        // Runs last, when this frame's sounds and position are already recorded.
        if (onFrame) onFrame();
    }

    // Declared before game_ because members are built in this order and destroyed in reverse: the
    // folder exists before the game boots from it and goes only after the game has.
    ItemScene scene_;
    Scenario game_;
    std::vector<std::string> heard_;
    std::vector<float> walkerZ_;
    std::uint64_t started_ = 0;
};

nlohmann::json UnderTheRightFoot(const std::string& path, nlohmann::json fields = nlohmann::json::object()) {
    // The array is spelled out because a single json value in plain braces may be taken as a copy
    // of that value instead of a list of one.
    return nlohmann::json::array({ItemScene::Item(path, ItemScene::kRightX, ItemScene::kRightPlant, fields)});
}

TEST(ItemsUnderfoot, TheLoafCrunchesOnceAndStaysFlat) {
    ItemWalk walk(UnderTheRightFoot("Items/Bread"));
    ASSERT_TRUE(walk.Start());
    auto* bread = ItemWalk::Find<BreadController>("Bread");
    // 25 lies beyond both plants, 3 and 14, so the shoe has left the loaf by the time it is
    // checked; a deformation that sprang back would show.
    ASSERT_TRUE(walk.WalkTo(25.0f));
    EXPECT_TRUE(bread->isVibrated);
    EXPECT_FALSE(bread->isFirst1);
    for (auto& part : bread->deformers)
        EXPECT_GE(part->time, 0.8f);
    EXPECT_EQ(walk.Heard("bread"), 1);
    EXPECT_EQ(ItemWalk::Pulses(), 1);
}

TEST(ItemsUnderfoot, TheCupCrumplesWithOneFeedbackAndTheSushiGivesItsAtTheFirstTouch) {
    nlohmann::json items = {
        ItemScene::Item("Items/Cup", ItemScene::kRightX, ItemScene::kRightPlant, {{"IsEmoji", true}}),
        ItemScene::Item("Items/Sushi", ItemScene::kLeftX, ItemScene::kLeftPlant, {{"IsEmoji", true}})};
    ItemWalk walk(items);
    ASSERT_TRUE(walk.Start());
    auto* cup = ItemWalk::Find<CapController>("Cup");
    auto* sushi = ItemWalk::Find<SushiController>("Sushi");
    // 30 is well past the left plant at 14, where the sushi lies, so both items have been stepped
    // on and left.
    ASSERT_TRUE(walk.WalkTo(30.0f));
    EXPECT_TRUE(cup->isVibrated);
    EXPECT_FALSE(cup->isFirst1);
    EXPECT_GE(cup->deformer->time, 0.8f);
    EXPECT_EQ(walk.Heard("cup"), 1);
    EXPECT_FALSE(sushi->isFirst1);
    EXPECT_GE(sushi->deformer->time, 0.8f);
    EXPECT_EQ(walk.Heard("sushi"), 1);
    // One pulse each, and each throws one emoji.
    EXPECT_EQ(ItemWalk::Pulses(), 2);
    // Counts all children of the pool, so whatever else the level put there would break the check.
    EXPECT_EQ(GameObject::Find("ObjectPool")->children().size(), 2u);
    // Walking back over them and on again gives nothing more.
    ASSERT_TRUE(walk.WalkTo(-5.0f, -20.0f));
    ASSERT_TRUE(walk.WalkTo(30.0f));
    EXPECT_EQ(walk.Heard("cup") + walk.Heard("sushi"), 2);
    EXPECT_EQ(ItemWalk::Pulses(), 2);
}

TEST(ItemsUnderfoot, TheBalloonPopsAndPushesTheWalkerBackOnce) {
    ItemWalk walk(UnderTheRightFoot("Items/Balloon", {{"IsEmoji", true}}));
    ASSERT_TRUE(walk.Start());
    auto* balloon = ItemWalk::Find<BalloonController>("Balloon");
    ASSERT_TRUE(walk.WalkTo(25.0f));
    EXPECT_FALSE(balloon->isPlay);
    for (auto& shape : balloon->goMeshs)
        EXPECT_FALSE(shape->activeSelf());
    EXPECT_EQ(walk.Heard("balloon"), 1);
    // One frame in the whole walk goes backward, by the push of −50 (10 units) less that frame's walking.
    int pushes = 0;
    for (size_t i = 1; i < walk.walkerZ().size(); ++i) {
        const float step = walk.walkerZ()[i] - walk.walkerZ()[i - 1];
        // Standing still gives a step of zero, which is not a push; only a real move backward goes
        // on to be measured.
        if (step >= 0.0f) continue;
        ++pushes;
        EXPECT_GT(step, -10.0f);
        EXPECT_LT(step, -9.0f);
    }
    EXPECT_EQ(pushes, 1);
}

TEST(ItemsUnderfoot, TheBasketballBurstsAndKeepsItsShapeAfterTheWalkerHasGone) {
    ItemWalk walk(UnderTheRightFoot("Items/Basketball"));
    ASSERT_TRUE(walk.Start());
    auto* ball = ItemWalk::Find<BasketballController>("Basketball");
    ASSERT_TRUE(walk.WalkTo(25.0f));
    EXPECT_TRUE(ball->isEnd);
    EXPECT_GE(ball->deformer->time, 0.9f);
    EXPECT_EQ(walk.Heard("basketball"), 1);
    const float shape = ball->deformer->time;
    ASSERT_TRUE(walk.WalkTo(-5.0f, -20.0f));
    // Exact equality is meant: walking back over the burst ball must leave the value untouched,
    // not merely close.
    EXPECT_EQ(ball->deformer->time, shape);
}

TEST(ItemsUnderfoot, TheDuckAndTheOctopusFallApartIntoPiecesThatLandOnTheTrack) {
    nlohmann::json items = {ItemScene::Item("Items/Duck", ItemScene::kRightX, ItemScene::kRightPlant),
                            ItemScene::Item("Items/Octopus", ItemScene::kLeftX, ItemScene::kLeftPlant)};
    ItemWalk walk(items);
    ASSERT_TRUE(walk.Start());
    auto* duck = ItemWalk::Find<DuckYellowController>("Duck");
    auto* octopus = ItemWalk::Find<OctopusController>("Octopus");
    ASSERT_TRUE(walk.WalkTo(30.0f));
    // Gives the pieces 90 frames to fall and settle before their heights are checked.
    walk.Wait(90);
    // Both items play the same clip, so two plays in all stand for one from each.
    EXPECT_EQ(walk.Heard("duck-octopus"), 2);
    // The list type is given because the two pointers differ in type. The meshes are then fetched
    // through the concrete pointers, chosen by comparing addresses.
    for (ItemController* item : std::initializer_list<ItemController*>{duck, octopus}) {
        SCOPED_TRACE(item->name());
        EXPECT_TRUE(item->isEnd);
        GameObject* whole = item == duck ? duck->goMesh.get() : octopus->goMesh.get();
        GameObject* mix = item == duck ? duck->goMix.get() : octopus->goMix.get();
        EXPECT_FALSE(whole->activeSelf());
        EXPECT_TRUE(mix->activeSelf());
        // Off the shoe the deformation is back to 0; the pieces lie on the ground.
        EXPECT_EQ(item->gameObject->GetComponent<engine::PointCache>()->time, 0.0f);
        for (auto* piece : mix->GetComponentsInChildren<engine::Rigidbody>()) {
            EXPECT_FALSE(piece->isKinematic());
            EXPECT_GT(piece->position().y, -0.2f);
            EXPECT_LT(piece->position().y, 3.0f);
        }
    }
}

TEST(ItemsUnderfoot, TheColourBallShootsNineBallsSideways) {
    ItemWalk walk(UnderTheRightFoot("Items/ColorBall"));
    ASSERT_TRUE(walk.Start());
    auto* ball = ItemWalk::Find<ColorballController>("ColorBall");
    ASSERT_TRUE(walk.WalkTo(25.0f));
    walk.Wait(15);
    EXPECT_TRUE(ball->isEnd);
    EXPECT_EQ(walk.Heard("colorball"), 1);
    int balls = 0;
    for (const auto& child : GameObject::Find("ObjectPool")->children()) {
        // The pool can hold other things, such as the emojis of the cup and sushi test, so only
        // the balls are counted.
        if (child->name != "ball") continue;
        ++balls;
        // The ball item is placed at x 4.1, so 5 further is beyond 9.1, while the track, 10 wide
        // about 2.8, ends at 7.8: each ball has left it sideways.
        EXPECT_GT(child->transform->position().x, ball->transform->position().x + 5.0f);
    }
    EXPECT_EQ(balls, ColorballController::kBalls);
}

TEST(ItemsUnderfoot, TheKeyboardClattersOnceAndTheCapsUnderTheShoeFlyOff) {
    ItemWalk walk(nlohmann::json::array(
        {ItemScene::Item("Items/Keyboard", ItemScene::kTrackX, ItemScene::kRightPlant)}));
    ASSERT_TRUE(walk.Start());
    GameObject* keyboard = GameObject::Find("Keyboard");
    // 8 is past the right foot's plant at 3 but short of the left one's at 14.
    ASSERT_TRUE(walk.WalkTo(8.0f));
    walk.Wait(10);
    int flown = 0;
    for (auto* key : keyboard->GetComponentsInChildren<KeyController>()) {
        // A key still carrying the flag was not set off and is skipped; those set off must be
        // solid and driven by physics, or they could not fly.
        if (key->isFrist) continue;
        ++flown;
        EXPECT_FALSE(key->meshCollider->isTrigger());
        EXPECT_FALSE(key->rigidbody->isKinematic());
    }
    EXPECT_GE(flown, 2);
    EXPECT_FALSE(keyboard->GetComponent<KeyboardController>()->isFirst);
    // Back over it and on again: the keyboard stays quiet.
    ASSERT_TRUE(walk.WalkTo(-8.0f, -20.0f));
    ASSERT_TRUE(walk.WalkTo(20.0f));
    // The total covers all three walks, so a second clatter on the way back or on again would make
    // it 2.
    EXPECT_EQ(walk.Heard("keyboard"), 1);
}

TEST(ItemsUnderfoot, ThePianoSoundsAtEveryStepAndItsKeysSinkAndComeBack) {
    // Set back to z -2 so that the plants at 3 and 14 both come down on it.
    ItemWalk walk(nlohmann::json::array({ItemScene::Item("Items/Piano", ItemScene::kTrackX, -2.0f)}));
    ASSERT_TRUE(walk.Start());
    std::vector<LineController*> keys = GameObject::Find("Piano")->GetComponentsInChildren<LineController>();
    float lowest = 100.0f;
    walk.onFrame = [&] {
        // The deepest dip has to be caught frame by frame, since the keys are up again when the
        // walk ends. It is measured from each key's own rest height, and the start value of 100 is
        // above any real offset.
        for (auto* key : keys)
            lowest = std::min(lowest, key->go->transform->position().y - key->maxY);
    };
    ASSERT_TRUE(walk.WalkTo(25.0f));
    // Leaves the last pressed keys 20 frames to rise before they are compared with their rest
    // height.
    walk.Wait(20);
    // Planted at 3 and 14: two steps, two notes.
    EXPECT_EQ(walk.Heard("piano"), 2);
    EXPECT_LT(lowest, -0.2f);
    for (auto* key : keys)
        EXPECT_FLOAT_EQ(key->go->transform->position().y, key->maxY) << key->name();
}

}  // namespace
}  // namespace stompwalk::test
