#pragma once
#include <concepts>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Collider;
// The parts the items find at creation and keep handles to.
class Animator;
class GameObject;
class PointCache;
class Rigidbody;
}  // namespace engine

namespace stompwalk {

// The base of the crushable items. A shoe (a collider tagged "Player") pressing into an item's trigger is
// turned into a progress p from the shoe's height: p = 0 two units above `Offset`, 1 at `Offset`. The items
// move only forward through their flags during a level; reloading the scene makes fresh ones.
class ItemController : public engine::Component {
  public:
    // Set per placement: crushing throws an emoji burst.
    bool IsEmoji = false;

    // World height of the fully pressed level.
    float Offset = 0.0f;
    // Depth of the shoe below its entry baseline: taken at the first entry, then the deepest so far.
    float distance = 0.0f;
    float Lastdistance = 0.0f;
    bool isFirst = true;
    // Still in the first pressing; cleared when a shoe leaves the item pressed past its release threshold.
    bool isFirst1 = true;
    bool isEnd = false;
    bool isVibrated = false;

    // The contact filter: only the walker's shoes count.
    static bool IsShoe(const engine::Collider* other);
    // World height of the shoe collider's transform (its sole).
    static float ShoeHeight(const engine::Collider* other);
    // How far above the fully pressed height a trigger reaches: a little over the 2 units progress spans.
    static constexpr float kReach = 2.5f;
    // The fixed height that several items measure depth from while pressing, whatever their `Offset`.
    static constexpr float kPressHeight = 3.0f;
    // Computed in single precision on purpose: the thresholds of each item are tuned to this rounding.
    static float Progress(float depth) { return depth * -0.5f + 1.0f; }
    // A threshold written as a double: p is widened before the test, so 0.8f passes p >= 0.8 and 0.7f
    // fails p >= 0.7.
    static bool AtLeastDouble(float p, double threshold) { return static_cast<double>(p) >= threshold; }

    // The feedback block, each step under its own condition.
    void EmojiBurst();
    // What the picture adds to a crush or burst, changing nothing of the item: a splash in its colours, a
    // white flash over it and a jolt of the view. `strength` 1 is an ordinary crush.
    void Splash(float strength = 1.0f);
    // The splash, shake and flash of an item that bursts.
    static constexpr float kBurstStrength = 1.6f;
    // The sound and pulse steps need no item: the keyboard and piano pieces use them too.
    // Plays `clip` on the sound source, within kPitchSemitones above or below its own pitch, so that a row of
    // the same item does not sound like one recording.
    static void PlaySound(const std::string& clip);
    static constexpr float kPitchSemitones = 1.0f;
    static void Pulse();
    // Pushes the walker whose root is six parents above the shoe collider.
    static void PushWalker(const engine::Collider* shoe, float offset);
    // Makes the shoe print footprints on its next `count` ground contacts.
    static void StickShoe(const engine::Collider* shoe, int count);
    // Lets go of every rigid body in `pieces`' subtree (kinematic off, gravity on), so that an item held
    // together in the scene falls apart; returns them.
    static std::vector<engine::Rigidbody*> ReleasePieces(engine::GameObject* pieces);
    // Swaps the intact model for the one in pieces and lets the pieces go.
    static std::vector<engine::Rigidbody*> FallApart(engine::GameObject* whole, engine::GameObject* pieces);

  protected:
    // distance = Lastdistance = y − Offset, and the baseline is taken.
    void TakeBaseline(float shoeY);

    // The pressing pattern's steps. `time` is the playback time of the item's deformation; an item that
    // writes its deformation through a call (several deformers, or an animation parameter) passes that call
    // as `setTime`. Thresholds are compared in double precision; an item that compares in single precision
    // keeps its own test.

    // First pressing: a shoe deeper than ever before in this item moves the deformation to p, and its depth
    // becomes the new Lastdistance. A shoe that rises leaves the deformation where it was.
    template <std::invocable<float> SetTime>
    bool PressDeeper(float depth, float p, SetTime&& setTime) {
        if (depth >= Lastdistance) return false;
        setTime(p);
        Lastdistance = depth;
        return true;
    }
    bool PressDeeper(float depth, float p, float& time) {
        return PressDeeper(depth, p, [&time](float t) { time = t; });
    }
    // Contact end: a deformation at or past the release threshold ends the first pressing and snaps to
    // exactly the threshold; below it nothing changes.
    template <std::invocable<float> SetTime>
    void ReleaseAt(float time, double threshold, SetTime&& setTime) {
        if (!AtLeastDouble(time, threshold)) return;
        isFirst1 = false;
        setTime(static_cast<float>(threshold));
    }
    void ReleaseAt(float& time, double threshold) {
        ReleaseAt(time, threshold, [&time](float t) { time = t; });
    }
    // A shoe that presses to p at or past the threshold moves the deformation to p, also upwards. Returns
    // true only the first time: the item has reached its end and gives its final reaction.
    template <std::invocable<float> SetTime>
    bool FollowPastThreshold(float p, double threshold, SetTime&& setTime) {
        if (!AtLeastDouble(p, threshold)) return false;
        setTime(p);
        return ReachEnd();
    }
    bool FollowPastThreshold(float p, double threshold, float& time) {
        return FollowPastThreshold(p, threshold, [&time](float t) { time = t; });
    }
    // `isEnd` moves from false to true; returns whether it moved now.
    bool ReachEnd() {
        if (isEnd) return false;
        isEnd = true;
        return true;
    }

    // Logs the parts named in `parts` whose flag is false, once, at creation. An item missing a part its
    // callbacks need stays as it is instead of failing every physics step.
    // Each item's Ready() tells whether all of them were found; its callbacks do nothing otherwise.
    bool CheckParts(std::initializer_list<std::pair<const char*, bool>> parts);
    // Makes the item's trigger reach from the item's base up to world height `top`, wherever the scene has
    // placed it (on the ground or on a raised piece of track). It reaches down to the base so that a shoe
    // planted through the item stays in it until it lifts.
    void FitTrigger(float top);
};

// An item that squashes under the shoe, springs back when the shoe leaves, and pressed to 0.8 falls apart:
// the intact model on the child `meshName` gives way to the one in pieces on `meshName` + "-mix", each piece
// a rigid body held still until then. After the burst the deformation still follows the shoe.
class FallApartItem : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::GameObject> goMesh;
    engine::Handle<engine::GameObject> goMix;

    void getAllComponent();
    void init();
    bool Ready() const { return deformer && goMesh && goMix; }
    void boom();

    void Awake() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  protected:
    // `fixedHeight`: depth measured from the fixed height 3 rather than from `Offset`.
    FallApartItem(std::string meshName, bool fixedHeight)
        : meshName_(std::move(meshName)), fixedHeight_(fixedHeight) {}

  private:
    float PressHeight() const { return fixedHeight_ ? kPressHeight : Offset; }
    std::string meshName_;
    bool fixedHeight_;
};

}  // namespace stompwalk
