#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

// The keys the game and the tools read. The window maps its own key codes onto these; others are dropped.
// A game controller's buttons are keys too: south (A on most pads) is PadSouth, the d-pad PadUp...PadRight,
// and east (B) is Escape, the back key.
// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Escape, Return, Space, Backspace, Tab, Left, Right, Up, Down,
    F1, Shift,
    PadSouth, PadUp, PadDown, PadLeft, PadRight,
    Count
};
// clang-format on

enum class GestureType {
    // The touch went down this frame. Its position is where it went down.
    TouchBegan,
    // The touch is held and moved this frame: a one-finger drag.
    Drag,
    // The touch is held and did not move this frame.
    Stationary,
    // The touch was lifted this frame.
    TouchEnded,
};

// This frame's gesture of the one touch (a finger or the left mouse button).
struct Gesture {
    GestureType type = GestureType::TouchBegan;
    // Reference units (see Input).
    Vector2 position{0.0f};
    Vector2 startPosition{0.0f};
    // Movement since the gesture of the last frame, in reference units; zero unless `type` is Drag.
    Vector2 swipe{0.0f};
    int touchCount = 1;
};

// Turns the frame's raw events into the frame's input state during FramePhase::Input: the current gesture,
// the pointer and the keys. Events come from the window or are injected (tests, the autoplay bot); both go
// through the same queue and take effect at the next Input phase, so read the state from FixedUpdate or
// Update on.
//
// Positions are in reference units of the portrait canvas: x right from 0 to 720, y up from 0 to 1280,
// origin at the bottom left. The window's pixels (y down from the top left) map onto the canvas fitted
// whole and centred in the window; points in the bars beside it fall outside 0..720 or 0..1280.
//
// Each frame takes at most one press or release of the pointer and of each key: an event that would be a
// second one (a tap that goes down and up between two frames) waits for the next frame, so that no press
// goes unseen.
//
// The walk keys (Left/Right, A/D, the d-pad sideways) and a game controller's left stick drag as a finger
// does, while the pointer is up: a touch goes down at kWalkAnchor (asking pointerOverUi, as a finger would),
// then moves sideways each frame, and lifts when they are let go or turn the other way. It moves
// `walkKick` at once and then `walkSpeed` a second, both times the deflection (a key is 1): a swipe of a
// second then adds to the walker's pace what the walker's braking takes away, so a held key keeps a steady
// pace and a released one stops soon. The walk touch never presses a widget.
class Input : public RuntimeService {
  public:
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;
    // Below the middle, where the menus let the pointer through.
    static constexpr Vector2 kWalkAnchor{360.0f, 420.0f};
    // A stick nearer its rest than this is at rest; past it the deflection is scaled to 0..1.
    static constexpr float kStickDeadZone = 0.25f;
    float walkKick = 60.0f;
    float walkSpeed = 100.0f;

    explicit Input(Runtime& rt) : rt_(rt) {}

    // One raw event as the queue holds it: a pointer event's position (a stick's deflection is
    // position.x), a key, typed text. Cancel is ReleaseAll, expanded when it is taken.
    enum class EventType { Down, Move, Up, KeyDown, KeyUp, Cancel, Close, Text, Stick, Zoom };
    struct Event {
        EventType type = EventType::Cancel;
        Vector2 position{0.0f};
        Key key = Key::Count;
        std::string text{};
        bool operator==(const Event&) const = default;
    };
    // Told of every event as it is queued, with the Input phase that will take it (phases count from 0,
    // one a frame): all a run's input, for a recording.
    std::function<void(long phase, const Event&)> queued;
    // The Input phases run so far.
    long phases() const { return phases_; }
    // Queues `e` as it stands for the next Input phase (a recording played back).
    void Inject(const Event& e) { Queue(0, e); }
    // The window's events are dropped (a replay plays in the window; its own events drive the game).
    bool windowMuted = false;

    // Asked when a touch begins, with its position: true means the press landed on a widget, and the touch
    // makes no gesture until it is lifted (the pointer state still follows it, for the widgets).
    std::function<bool(Vector2)> pointerOverUi;

    // --- This frame's state ---

    // The gesture of this frame, or null when the pointer is up and was not lifted this frame, or when the
    // touch was claimed by the interface.
    const Gesture* currentGesture() const { return hasGesture_ ? &gesture_ : nullptr; }
    Vector2 pointerPosition() const { return pointer_; }
    // Where the touch held now (or last) went down.
    Vector2 pressPosition() const { return touchStart_; }
    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    // The touch held now (or lifted this frame) went down on a widget.
    bool pointerClaimedByUi() const { return claimed_; }

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    // The window's close button was pressed (or a close was injected) for this frame.
    bool closeRequested() const { return closeRequested_; }
    // The text typed this frame (UTF-8), for the focused input field.
    const std::string& inputString() const { return typed_; }
    // This frame's walk deflection, -1 (left) to 1 (right): the walk keys, else the stick past its dead
    // zone.
    float walkAxis() const;
    // The left stick's sideways deflection as the controller reports it, -1 to 1.
    float stickX() const { return stickX_; }
    // This frame's zoom, in notches of a mouse wheel (a pinch counts as notches too): positive zooms in.
    float zoom() const { return zoom_; }
    // Files dropped on the window (or the page) this frame, as paths to read.
    const std::vector<std::string>& droppedFiles() const { return dropped_; }
    // The walk touch is down, and went down on a widget (then it makes no gesture; the arrows are the
    // interface's).
    bool walkHeld() const { return walkHeld_; }
    bool walkClaimedByUi() const { return walkHeld_ && walkClaimed_; }

    // --- Injection (reference units); each takes effect at the next Input phase ---

    void InjectTouchDown(Vector2 position);
    void InjectTouchMove(Vector2 position);
    void InjectTouchUp(Vector2 position);
    void InjectKey(Key key, bool down);
    void InjectText(const std::string& text);
    // A press and release of `key` over two frames.
    void InjectKeyPress(Key key);
    // A drag from `from` to `to`: down at the next Input phase, then `frames` frames each moving an equal
    // part of the way (each a Drag gesture), then, when `release`, up at `to` the frame after.
    void InjectDrag(Vector2 from, Vector2 to, int frames, bool release = true);
    // A tap: down, then up at the same point the next frame.
    void InjectTap(Vector2 position);
    // The player asks the window to close.
    void InjectCloseRequest();
    // The left stick's sideways deflection, -1 to 1, from the next Input phase on.
    void InjectStick(float x);
    // Wheel notches or a pinch (positive: in), for the next Input phase.
    void InjectZoom(float notches);
    // A file dropped on the window, for the next Input phase.
    void InjectDrop(std::string path);
    // Events still waiting for a later Input phase.
    bool hasPendingInput() const;

    // --- The window's raw events, in window pixels (y down from the top left) ---

    void WindowPointerDown(Vector2 pixel, Vector2 windowSize);
    void WindowPointerMove(Vector2 pixel, Vector2 windowSize);
    void WindowPointerUp(Vector2 pixel, Vector2 windowSize);
    void WindowKey(Key key, bool down) {
        if (!windowMuted) InjectKey(key, down);
    }
    void WindowCloseRequest() {
        if (!windowMuted) InjectCloseRequest();
    }
    void WindowText(const std::string& text) {
        if (!windowMuted) InjectText(text);
    }
    void WindowStick(float x) {
        if (!windowMuted) InjectStick(x);
    }
    void WindowZoom(float notches) {
        if (!windowMuted) InjectZoom(notches);
    }
    void WindowDrop(std::string path) {
        if (!windowMuted) InjectDrop(std::move(path));
    }
    // The window lost focus: whatever is held is let go at the next Input phase.
    void ReleaseAll();

    // The mapping between window pixels and reference units, shared with the renderer of the canvas.
    static float ReferenceScale(Vector2 windowSize);
    static Vector2 WindowToReference(Vector2 pixel, Vector2 windowSize);
    static Vector2 ReferenceToWindow(Vector2 reference, Vector2 windowSize);

    void OnPhase(FramePhase phase) override;

  private:
    void Queue(int frameOffset, Event e);
    void BeginFrame();
    // Applies one event; false when it would be a second press or release this frame (it then waits).
    bool Apply(const Event& e);
    void MakeGesture();
    // The walk touch's gesture, when the pointer makes none.
    void MakeWalkGesture();
    // What letting go of everything held takes, as events.
    std::vector<Event> CancelEvents() const;

    Runtime& rt_;
    long phases_ = 0;
    // pending_[0] is taken at the next Input phase, pending_[k] k phases later.
    std::deque<std::vector<Event>> pending_;

    float stickX_ = 0.0f;
    float zoom_ = 0.0f;
    std::vector<std::string> dropped_;
    std::vector<std::string> pendingDrops_;
    bool walkHeld_ = false;
    bool walkClaimed_ = false;
    bool walkRight_ = false;
    // The deflection the walk touch last moved for, 0 to 1.
    float walkDeflection_ = 0.0f;
    Vector2 walkAt_{0.0f};

    Vector2 pointer_{0.0f};
    std::string typed_;
    // Where the last frame's gesture left the touch; the next drag's swipe is measured from here.
    Vector2 lastGesturePosition_{0.0f};
    Vector2 touchStart_{0.0f};
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool claimed_ = false;
    bool hasGesture_ = false;
    bool closeRequested_ = false;
    Gesture gesture_;

    static constexpr int kKeyCount = static_cast<int>(Key::Count);
    bool keyHeld_[kKeyCount] = {};
    bool keyDown_[kKeyCount] = {};
    bool keyUp_[kKeyCount] = {};
};

}  // namespace engine
