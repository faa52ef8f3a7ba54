// Gestures, pointer and keys: injected and window events become each frame's input state.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// One frame's gesture, as seen from the game: type and swipe, or nothing.
struct Seen {
    // Empty when the frame had no gesture; position and swipe are then zero.
    std::optional<GestureType> type;
    Vector2 position{0.0f};
    Vector2 swipe{0.0f};
};

class InputTest : public ::testing::Test {
  protected:
    test::Headless h;
    // Refers into the runtime owned by `h`, so `h` has to be declared before it.
    Input& input = h.rt().Get<Input>();

    // Steps first and reads afterwards, so the result belongs to the frame just run. The values
    // are copied, which lets a test compare several frames side by side.
    Seen Frame() {
        h.Step();
        Seen s;
        if (const Gesture* g = input.currentGesture()) s = {g->type, g->position, g->swipe};
        return s;
    }
    std::vector<Seen> Frames(int n) {
        std::vector<Seen> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Frame());
        return out;
    }
};

// The tolerance leaves room for rounding, as when a drag is divided into thirds or pixels are
// scaled.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(InputTest, DragReportsTouchBeganThenSwipesThenEnded) {
    // Reference units have y up: a drag toward the top of the screen has a positive swipe.y.
    struct Case {
        Vector2 from, to;
    };
    const std::vector<Case> cases = {
        {{100, 600}, {400, 600}},  // right
        {{600, 600}, {300, 630}},  // left, a little up
        {{360, 200}, {360, 500}},  // up
    };
    for (const Case& c : cases) {
        input.InjectDrag(c.from, c.to, 3);
        // A drag of 3 moves takes five frames: the press in frame 0, the moves in 1 to 3 and the
        // release in 4. The sixth shows that nothing is left over, so the next case starts without
        // a touch.
        const std::vector<Seen> f = Frames(6);
        ASSERT_EQ(f[0].type, GestureType::TouchBegan);
        ExpectNear(f[0].position, c.from, "touch begins where the finger went down");
        ExpectNear(f[0].swipe, {0, 0}, "a touch beginning has no swipe");
        Vector2 total(0.0f);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(f[i].type, GestureType::Drag) << "frame " << i;
            ExpectNear(f[i].swipe, (c.to - c.from) / 3.0f, "each frame's swipe is its own movement");
            total += f[i].swipe;
        }
        ExpectNear(total, c.to - c.from, "the swipes add up to the drag");
        EXPECT_EQ(f[4].type, GestureType::TouchEnded);
        EXPECT_FALSE(f[5].type.has_value()) << "no gesture once the touch is gone";
    }
}

TEST_F(InputTest, HeldStillIsStationaryAndPositionFollowsTheFinger) {
    input.InjectTouchDown({200, 300});
    EXPECT_EQ(Frame().type, GestureType::TouchBegan);
    // No event arrived for this frame, but a finger that is still down gives a gesture all the
    // same.
    EXPECT_EQ(Frame().type, GestureType::Stationary);
    input.InjectTouchMove({210, 280});
    input.InjectTouchMove({250, 260});
    // Both moves fall into this frame, so the swipe runs from the press to the last point: 250 -
    // 200 = 50 and 260 - 300 = -40.
    const Seen drag = Frame();
    ASSERT_EQ(drag.type, GestureType::Drag);
    ExpectNear(drag.swipe, {50, -40}, "moves within one frame make one swipe");
    ExpectNear(input.pointerPosition(), {250, 260}, "pointer");
    EXPECT_TRUE(input.pointerHeld());
}

TEST_F(InputTest, EventsBetweenTwoFramesAreNeverLost) {
    // A tap between two frames: the press shows this frame, the release the next.
    input.InjectTouchDown({100, 100});
    input.InjectTouchUp({100, 100});
    EXPECT_FALSE(input.currentGesture()) << "nothing happens before the next Input phase";
    // The release is held back for one frame. Applied together with the press, it would leave no
    // frame in which the touch is seen to begin.
    Seen f = Frame();
    EXPECT_EQ(f.type, GestureType::TouchBegan);
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_EQ(Frame().type, GestureType::TouchEnded);
    EXPECT_TRUE(input.pointerReleasedThisFrame());

    // Down, move and up at once: the movement still arrives as a drag before the end.
    input.InjectTouchDown({100, 100});
    input.InjectTouchMove({160, 100});
    input.InjectTouchUp({180, 100});
    // The release lies beyond the last move, and its 20 units belong to the drag as well: 180 -
    // 100 = 80, not 60.
    const std::vector<Seen> s = Frames(4);
    EXPECT_EQ(s[0].type, GestureType::TouchBegan);
    ASSERT_EQ(s[1].type, GestureType::Drag);
    ExpectNear(s[1].swipe, {80, 0}, "swipe from the press to the release point");
    EXPECT_EQ(s[2].type, GestureType::TouchEnded);
    EXPECT_FALSE(s[3].type.has_value());
    // The held-back events are used up, so nothing can spill into a later touch.
    EXPECT_FALSE(input.hasPendingInput());
}

TEST_F(InputTest, PressClaimedByTheInterfaceMakesNoGestureUntilLifted) {
    int asked = 0;
    // The top 200 units are a bar of widgets.
    input.pointerOverUi = [&](Vector2 p) {
        ++asked;
        // The reference screen is 1280 units high with y up, so the bar starts at 1280 - 200 =
        // 1080.
        return p.y > 1080.0f;
    };
    // Starts inside the bar and ends well below it, so the claim has to hold after the finger has
    // left the widgets.
    input.InjectDrag({360, 1200}, {600, 700}, 4);
    // One press, four moves and one release make six frames; the claim still stands in the frame
    // of the release.
    for (int i = 0; i < 6; ++i) {
        const Seen f = Frame();
        EXPECT_FALSE(f.type.has_value()) << "frame " << i << ": a claimed press is not a touch of the track";
        EXPECT_TRUE(input.pointerClaimedByUi()) << "frame " << i;
    }
    EXPECT_TRUE(input.pointerReleasedThisFrame()) << "the widgets still see the pointer";
    EXPECT_EQ(asked, 1) << "asked once, when the touch began";

    // A touch beginning on the track stays a drag even when it passes over the bar.
    input.InjectDrag({360, 600}, {360, 1200}, 2);
    // The press and both moves, to y = 900 and y = 1200. Only the last point is over the bar, too
    // late to turn the touch into a claimed one.
    const std::vector<Seen> f = Frames(3);
    EXPECT_EQ(f[0].type, GestureType::TouchBegan);
    EXPECT_EQ(f[1].type, GestureType::Drag);
    EXPECT_EQ(f[2].type, GestureType::Drag);
    EXPECT_FALSE(input.pointerClaimedByUi());
}

TEST_F(InputTest, WindowPixelsScaleToReferenceUnits) {
    struct Case {
        Vector2 window;
        float scale;  // pixels per reference unit
        Vector2 canvasTopLeft;
    };
    // The 720 x 1280 canvas is fitted by the smaller of the two ratios and centred. For 1920 x
    // 1080 that is 1080 / 1280 = 0.84375, so the canvas is 607.5 pixels wide with a bar of 656.25
    // on each side; 720 x 1480 has 200 pixels to spare, 100 of them above.
    const std::vector<Case> cases = {
        {{720, 1280}, 1.0f, {0, 0}},
        {{360, 640}, 0.5f, {0, 0}},
        {{1920, 1080}, 1080.0f / 1280.0f, {(1920 - 720 * 1080.0f / 1280.0f) / 2, 0}},  // bars left and right
        {{720, 1480}, 1.0f, {0, 100}},                                                 // bars above and below
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.window.x) + "x" + std::to_string(c.window.y);
        // Window y runs down and reference y runs up, so the reference origin lies a full canvas
        // height below the top left corner.
        const Vector2 bottomLeft = c.canvasTopLeft + Vector2(0, 1280 * c.scale);
        ExpectNear(Input::WindowToReference(bottomLeft, c.window), {0, 0}, what + " bottom left");
        ExpectNear(Input::WindowToReference(c.canvasTopLeft + Vector2(720, 0) * c.scale, c.window),
                   {720, 1280}, what + " top right");
        ExpectNear(Input::ReferenceToWindow({123, 456}, c.window),
                   c.canvasTopLeft + Vector2(123, 1280 - 456) * c.scale, what + " back to pixels");

        // A drag 90 pixels right and 30 pixels down the window.
        test::Headless run;
        // Each case has a runtime of its own, because the touch is never lifted and would
        // otherwise carry over into the next case.
        Input& in = run.rt().Get<Input>();
        const Vector2 start = c.canvasTopLeft + Vector2(100, 400);
        in.WindowPointerDown(start, c.window);
        run.Step();
        in.WindowPointerMove(start + Vector2(90, 30), c.window);
        run.Step();
        const Gesture* g = in.currentGesture();
        ASSERT_TRUE(g && g->type == GestureType::Drag) << what;
        // Pixels are divided by the scale and y changes sign: at scale 0.5 the swipe is (180,
        // -60).
        ExpectNear(g->swipe, Vector2(90, -30) / c.scale, what + " swipe");
    }
}

TEST_F(InputTest, KeysPressHoldAndRelease) {
    input.InjectKey(Key::N, true);
    h.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::N));
    EXPECT_TRUE(input.GetKey(Key::N));
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_FALSE(input.GetKey(Key::O));
    h.Step();
    EXPECT_FALSE(input.GetKeyDown(Key::N)) << "down only in the frame it went down";
    EXPECT_TRUE(input.GetKey(Key::N));
    EXPECT_TRUE(input.anyKey());
    EXPECT_FALSE(input.anyKeyDown());
    // The key is already down, so this adds no press for the release to wait behind, and the
    // release shows in the same frame.
    input.InjectKey(Key::N, true);  // key repeat from the window
    input.InjectKey(Key::N, false);
    h.Step();
    EXPECT_FALSE(input.GetKeyDown(Key::N)) << "a repeat is no new press";
    EXPECT_TRUE(input.GetKeyUp(Key::N));
    EXPECT_FALSE(input.GetKey(Key::N));

    // Pressed and released between two frames: down this frame, up the next.
    input.InjectKeyPress(Key::Escape);
    // A separate down and up must act just like InjectKeyPress: the release waits until the press
    // has had its frame.
    input.InjectKey(Key::O, true);
    input.InjectKey(Key::O, false);
    h.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKeyDown(Key::O));
    EXPECT_FALSE(input.GetKeyUp(Key::O));
    h.Step();
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::O));
    // The third frame shows that a release, too, is reported for one frame only.
    h.Step();
    EXPECT_FALSE(input.anyKey());
    EXPECT_FALSE(input.GetKeyUp(Key::O));
}

TEST_F(InputTest, ReleaseAllLetsGoOfTouchAndKeys) {
    input.InjectTouchDown({300, 300});
    input.InjectKey(Key::O, true);
    h.Step();
    input.ReleaseAll();
    // The releases are looked for after a step, where they appear as an ordinary TouchEnded and
    // GetKeyUp, so game code needs no special case for them.
    h.Step();
    // With no gesture at all this falls back to TouchBegan, so the check fails instead of reading
    // through a null pointer.
    EXPECT_EQ(input.currentGesture() ? input.currentGesture()->type : GestureType::TouchBegan,
              GestureType::TouchEnded);
    EXPECT_TRUE(input.GetKeyUp(Key::O));
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_FALSE(input.anyKey());
}

// The game reads input from its frame callbacks: the state is this frame's in FixedUpdate and Update alike.
struct GestureReader : Component {
    std::vector<std::string> seen;
    // Frames without a gesture leave no entry, and each type but Drag is noted as ":other".
    void Note(const char* where) {
        const Gesture* g = runtime().Get<Input>().currentGesture();
        if (g) seen.push_back(std::string(where) + (g->type == GestureType::Drag ? ":drag" : ":other"));
    }
    void FixedUpdate() override { Note("fixed"); }
    void Update() override { Note("update"); }
};

TEST_F(InputTest, GestureIsVisibleFromFixedUpdateAndUpdate) {
    auto* reader = GameObject::New("Reader")->AddComponent<GestureReader>();
    // Lets the reader start before the touch begins. Steps of 0.02 give one fixed step per frame,
    // which is why a single "fixed" entry is expected below.
    h.Step(1, 0.02f);
    input.InjectTouchDown({100, 100});
    h.Step(1, 0.02f);
    // Drops what the frame of the press recorded, so only the drag's frame is compared.
    reader->seen.clear();
    input.InjectTouchMove({150, 100});
    h.Step(1, 0.02f);
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"fixed:drag", "update:drag"}));
}

}  // namespace
