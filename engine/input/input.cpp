/*
 * Turns queued raw events into one frame's input state and at most one gesture. Events go into
 * per-frame batches in pending_, and OnPhase takes one batch per Input phase. BeginFrame must
 * clear the one-frame flags first, because Apply reads them to decide whether an event has to
 * wait. When Apply refuses an event, it and the rest of the batch move to the front of the next
 * one. MakeGesture runs last and compares the pointer with lastGesturePosition_, or lets the walk
 * keys and stick act as a finger when the pointer is idle.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int Index(Key key) {
    return static_cast<int>(key);
}
}  // namespace

bool Input::GetKey(Key key) const {
    // The range check comes first, so Key::Count reads as not held instead of indexing past the
    // array.
    return key < Key::Count && keyHeld_[Index(key)];
}
bool Input::GetKeyDown(Key key) const {
    return key < Key::Count && keyDown_[Index(key)];
}
bool Input::GetKeyUp(Key key) const {
    return key < Key::Count && keyUp_[Index(key)];
}
bool Input::anyKey() const {
    return std::any_of(std::begin(keyHeld_), std::end(keyHeld_), [](bool b) { return b; });
}
bool Input::anyKeyDown() const {
    return std::any_of(std::begin(keyDown_), std::end(keyDown_), [](bool b) { return b; });
}

float Input::walkAxis() const {
    const bool left = GetKey(Key::Left) || GetKey(Key::A) || GetKey(Key::PadLeft);
    const bool right = GetKey(Key::Right) || GetKey(Key::D) || GetKey(Key::PadRight);
    // Left and right together cancel out, and the stick then decides.
    if (left != right) return right ? 1.0f : -1.0f;
    const float a = std::abs(stickX_);
    if (a <= kStickDeadZone) return 0.0f;
    // Rescaled so the deflection grows from 0 at the edge of the dead zone instead of jumping: a
    // stick at -0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and copysign makes it -0.5.
    return std::copysign(std::min((a - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f), stickX_);
}

void Input::Queue(int frameOffset, Event e) {
    // Grows the queue until the wanted batch exists: offset 2 on an empty queue makes three
    // batches.
    while (static_cast<int>(pending_.size()) <= frameOffset)
        pending_.emplace_back();
    // With phases 0 to 2 run, phases_ is 3, the number of the next phase. An event that Apply
    // defers goes back into pending_ directly, so it is not reported twice.
    if (queued) queued(phases_ + frameOffset, e);
    pending_[frameOffset].push_back(e);
}

void Input::InjectTouchDown(Vector2 position) {
    Queue(0, {EventType::Down, position});
}
void Input::InjectTouchMove(Vector2 position) {
    Queue(0, {EventType::Move, position});
}
void Input::InjectTouchUp(Vector2 position) {
    Queue(0, {EventType::Up, position});
}

void Input::InjectKey(Key key, bool down) {
    // Apply uses the key as an array index, so Key::Count must stop here.
    if (key >= Key::Count) {
        Log::Warning("Input: ignoring an unknown key");
        return;
    }
    Queue(0, {down ? EventType::KeyDown : EventType::KeyUp, Vector2(0.0f), key});
}

void Input::InjectText(const std::string& text) {
    if (!text.empty()) Queue(0, {EventType::Text, Vector2(0.0f), Key::Count, text});
}

void Input::InjectKeyPress(Key key) {
    InjectKey(key, true);
    if (key < Key::Count) Queue(1, {EventType::KeyUp, Vector2(0.0f), key});
}

// With `frames` 2, a drag from x 100 to 200 queues the press at offset 0, moves to 150 and 200 at
// offsets 1 and 2, and the release at offset 3.
void Input::InjectDrag(Vector2 from, Vector2 to, int frames, bool release) {
    frames = std::max(frames, 1);
    Queue(0, {EventType::Down, from});
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // The last step lands exactly on `to`, so the swipes add up to the whole drag.
        Queue(i, {EventType::Move, i == frames ? to : from + (to - from) * t});
    }
    if (release) Queue(frames + 1, {EventType::Up, to});
}

void Input::InjectTap(Vector2 position) {
    Queue(0, {EventType::Down, position});
    Queue(1, {EventType::Up, position});
}

void Input::InjectCloseRequest() {
    Queue(0, {EventType::Close});
}

void Input::InjectStick(float x) {
    // Clamping does not remove a NaN, and stickX_ would keep it until the next stick event.
    // Infinities are dropped too, not turned into full deflection.
    if (!std::isfinite(x)) return;
    Queue(0, {EventType::Stick, Vector2(std::clamp(x, -1.0f, 1.0f), 0.0f)});
}

// Paths skip the event queue: they gather in pendingDrops_ and BeginFrame hands them over
// together, so none waits behind a deferred event.
void Input::InjectDrop(std::string path) {
    if (!path.empty()) pendingDrops_.push_back(std::move(path));
}

void Input::InjectZoom(float notches) {
    if (!std::isfinite(notches)) return;
    // The limit holds for each event, not for the frame: two events of 80 still add up to 160 in
    // Apply.
    Queue(0, {EventType::Zoom, Vector2(std::clamp(notches, -100.0f, 100.0f), 0.0f)});
}

bool Input::hasPendingInput() const {
    return std::any_of(pending_.begin(), pending_.end(), [](const auto& batch) { return !batch.empty(); });
}

void Input::WindowPointerDown(Vector2 pixel, Vector2 windowSize) {
    if (!windowMuted) InjectTouchDown(WindowToReference(pixel, windowSize));
}
void Input::WindowPointerMove(Vector2 pixel, Vector2 windowSize) {
    if (!windowMuted) InjectTouchMove(WindowToReference(pixel, windowSize));
}
void Input::WindowPointerUp(Vector2 pixel, Vector2 windowSize) {
    if (!windowMuted) InjectTouchUp(WindowToReference(pixel, windowSize));
}

void Input::ReleaseAll() {
    if (!windowMuted) Queue(0, {EventType::Cancel});
}

float Input::ReferenceScale(Vector2 windowSize) {
    const float scale = std::min(windowSize.x / kReferenceWidth, windowSize.y / kReferenceHeight);
    // A window with a zero side would give scale 0, and WindowToReference divides by it.
    return scale > 0.0f ? scale : 1.0f;
}

// In a 1440 by 1280 window the scale is min(2, 1) = 1, `left` is 360 and `bottom` is 1280, so
// pixel (720, 640) becomes (360, 640). Subtracting from `bottom` turns y upward.
Vector2 Input::WindowToReference(Vector2 pixel, Vector2 windowSize) {
    const float scale = ReferenceScale(windowSize);
    const float left = (windowSize.x - kReferenceWidth * scale) * 0.5f;
    const float bottom = (windowSize.y + kReferenceHeight * scale) * 0.5f;
    return {(pixel.x - left) / scale, (bottom - pixel.y) / scale};
}

// The inverse of WindowToReference; both must keep the same `left` and `bottom`, or drawing and
// touches drift apart.
Vector2 Input::ReferenceToWindow(Vector2 reference, Vector2 windowSize) {
    const float scale = ReferenceScale(windowSize);
    const float left = (windowSize.x - kReferenceWidth * scale) * 0.5f;
    const float bottom = (windowSize.y + kReferenceHeight * scale) * 0.5f;
    return {left + reference.x * scale, bottom - reference.y * scale};
}

void Input::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // Counted before the batch is taken, so an event queued from pointerOverUi during this phase
    // gets the number of the next one.
    ++phases_;
    BeginFrame();
    if (!pending_.empty()) {
        std::vector<Event> batch = std::move(pending_.front());
        pending_.pop_front();
        size_t i = 0;
        for (; i < batch.size(); ++i) {
            if (batch[i].type == EventType::Cancel) {
                // Expanded here, against the state left by the events before it.
                const std::vector<Event> releases = CancelEvents();
                batch.erase(batch.begin() + static_cast<long>(i));
                batch.insert(batch.begin() + static_cast<long>(i), releases.begin(), releases.end());
                // Nothing was held and the Cancel came last, so there is no event left at `i` to
                // apply.
                if (i == batch.size()) break;
            }
            if (!Apply(batch[i])) break;
        }
        // The whole remainder waits, not just the refused event, which keeps the order. Down, Up,
        // Down in one batch takes three frames, one event each.
        if (i < batch.size()) {
            if (pending_.empty()) pending_.emplace_back();
            auto& next = pending_.front();
            next.insert(next.begin(), batch.begin() + static_cast<long>(i), batch.end());
        }
    }
    MakeGesture();
}

void Input::BeginFrame() {
    pressed_ = released_ = closeRequested_ = false;
    // held_ is already false in the frame of the release, so the claim lasts through that frame
    // and is dropped at the start of the next.
    if (!held_) claimed_ = false;
    hasGesture_ = false;
    zoom_ = 0.0f;
    dropped_ = std::move(pendingDrops_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    pendingDrops_.clear();
    typed_.clear();
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
}

// Describes the releases without making them, so each still goes through Apply and can wait a
// frame if its press came in this one.
std::vector<Input::Event> Input::CancelEvents() const {
    std::vector<Event> out;
    if (held_) out.push_back({EventType::Up, pointer_});
    for (int k = 0; k < kKeyCount; ++k)
        if (keyHeld_[k]) out.push_back({EventType::KeyUp, Vector2(0.0f), static_cast<Key>(k)});
    if (stickX_ != 0.0f) out.push_back({EventType::Stick, Vector2(0.0f)});
    return out;
}

// A refused event is applied again next phase, so a refusal may leave behind nothing that spoils
// the retry.
bool Input::Apply(const Event& e) {
    switch (e.type) {
        case EventType::Down:
            if (held_) {
                // A second press while held (only injection can do this) is a move.
                pointer_ = e.position;
                return true;
            }
            // MakeGesture looks at pressed_ before released_, so a new press now would hide the
            // TouchEnded.
            if (released_) return false;
            held_ = pressed_ = true;
            pointer_ = touchStart_ = lastGesturePosition_ = e.position;
            claimed_ = pointerOverUi && pointerOverUi(e.position);
            return true;
        case EventType::Move:
            pointer_ = e.position;
            return true;
        // Down at x 100 and Up at 130 in one batch give TouchBegan at 100, then a Drag of 30, then
        // TouchEnded at 130.
        case EventType::Up:
            if (!held_) {
                pointer_ = e.position;
                return true;
            }
            if (pressed_) return false;
            pointer_ = e.position;
            // Movement not yet reported as a drag gets its own frame before the touch ends.
            if (pointer_ != lastGesturePosition_) return false;
            held_ = false;
            released_ = true;
            return true;
        case EventType::KeyDown:
            // Key repeats end here, so keyDown_ marks just the first press.
            if (keyHeld_[Index(e.key)]) return true;
            if (keyUp_[Index(e.key)]) return false;
            keyHeld_[Index(e.key)] = keyDown_[Index(e.key)] = true;
            return true;
        case EventType::KeyUp:
            if (!keyHeld_[Index(e.key)]) return true;
            if (keyDown_[Index(e.key)]) return false;
            keyHeld_[Index(e.key)] = false;
            keyUp_[Index(e.key)] = true;
            return true;
        // OnPhase swaps a Cancel for its releases, so one gets here just when it follows another
        // that had nothing to release.
        case EventType::Cancel:
            return true;
        case EventType::Close:
            // Two close requests in one frame are one.
            closeRequested_ = true;
            return true;
        case EventType::Text:
            typed_ += e.text;
            return true;
        case EventType::Stick:
            stickX_ = e.position.x;
            return true;
        case EventType::Zoom:
            zoom_ += e.position.x;
            return true;
    }
    return true;
}

void Input::MakeGesture() {
    if (!held_ && !released_) {
        MakeWalkGesture();
        return;
    }
    // A finger takes over from the walk: its own touch is the gesture.
    walkHeld_ = false;
    // lastGesturePosition_ must keep up even without a gesture: Apply holds back an Up until the
    // pointer matches it, so a claimed touch that moved would never lift.
    if (claimed_) {
        lastGesturePosition_ = pointer_;
        return;
    }
    gesture_ = Gesture{};
    gesture_.startPosition = touchStart_;
    if (pressed_) {
        gesture_.type = GestureType::TouchBegan;
        // Uses touchStart_, not pointer_, so a move in the same batch as the press is left over
        // for the next frame's Drag.
        gesture_.position = touchStart_;
    } else if (released_) {
        gesture_.type = GestureType::TouchEnded;
        gesture_.position = pointer_;
    } else if (pointer_ != lastGesturePosition_) {
        gesture_.type = GestureType::Drag;
        gesture_.position = pointer_;
        gesture_.swipe = pointer_ - lastGesturePosition_;
    } else {
        gesture_.type = GestureType::Stationary;
        gesture_.position = pointer_;
    }
    lastGesturePosition_ = gesture_.position;
    hasGesture_ = true;
}

void Input::MakeWalkGesture() {
    const float axis = walkAxis();
    const bool turned = walkHeld_ && axis != 0.0f && (axis > 0.0f) != walkRight_;
    if (walkHeld_ && (axis == 0.0f || turned)) {
        // Turning lifts the touch first: the next one goes down (which stops the walker) and then drags
        // the other way.
        walkHeld_ = false;
        if (walkClaimed_) return;
        gesture_ =
            Gesture{.type = GestureType::TouchEnded, .position = walkAt_, .startPosition = kWalkAnchor};
        hasGesture_ = true;
        return;
    }
    if (axis == 0.0f) return;
    if (!walkHeld_) {
        walkHeld_ = true;
        // Starting from zero gives the first drag the full kick.
        walkDeflection_ = 0.0f;
        walkRight_ = axis > 0.0f;
        walkAt_ = kWalkAnchor;
        walkClaimed_ = pointerOverUi && pointerOverUi(kWalkAnchor);
        if (walkClaimed_) return;
        gesture_ =
            Gesture{.type = GestureType::TouchBegan, .position = walkAt_, .startPosition = kWalkAnchor};
        hasGesture_ = true;
        return;
    }
    if (walkClaimed_) return;
    const float deflection = std::abs(axis);
    float move = walkSpeed * deflection * rt_.time.deltaTime;
    // Only a rise in deflection kicks. With the defaults and a deltaTime of 0.02, a key moves 2 +
    // 60 = 62 on its first drag and 2 on later ones; a stick going from 0.5 to 0.8 adds 60 * 0.3 =
    // 18.
    if (deflection > walkDeflection_) move += walkKick * (deflection - walkDeflection_);
    walkDeflection_ = deflection;
    const Vector2 swipe(std::copysign(move, axis), 0.0f);
    walkAt_ += swipe;
    // With a deltaTime of 0 and no kick the swipe is zero, so the touch reports Stationary.
    gesture_ = Gesture{.type = swipe.x != 0.0f ? GestureType::Drag : GestureType::Stationary,
                       .position = walkAt_,
                       .startPosition = kWalkAnchor,
                       .swipe = swipe};
    hasGesture_ = true;
}

}  // namespace engine
