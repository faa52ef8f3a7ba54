/*
 * Plays one clip on its object: Play and SetTime bind the cursor to the clip again and pose at
 * once, while Update advances the cursor, poses, and only then runs the events that came due.
 */
#include "engine/anim/timeline.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

void Timeline::Awake() {
    if (playOnAwake) Play();
}

// The clip may have been edited since the cursor last looked at it; keep the place but read it again.
void Timeline::Bind() {
    // Read before the Reset, so that Seek can return to it.
    const double at = cursor_.clip() ? cursor_.position() : 0.0;
    const bool fromStart = !cursor_.clip() || at == 0.0;
    cursor_.Reset(&clip);
    if (!fromStart) cursor_.Seek(at);
}

void Timeline::Play() {
    if (playing_) return;
    ++changes_;
    Bind();
    if (cursor_.finished()) cursor_.Reset(&clip);
    playing_ = true;
    if (gameObject) binder_.Apply(*gameObject, clip, cursor_.clipTime());
}

void Timeline::Stop() {
    ++changes_;
    playing_ = false;
}

void Timeline::SetTime(float seconds) {
    ++changes_;
    Bind();
    cursor_.Seek(seconds);
    if (gameObject) binder_.Apply(*gameObject, clip, cursor_.clipTime());
}

void Timeline::Update() {
    if (!playing_) return;
    cursor_.Advance(runtime().time.deltaTime, due_);
    binder_.Apply(*gameObject, clip, cursor_.clipTime());
    if (cursor_.finished()) playing_ = false;
    if (due_.empty()) return;
    // Handlers run last, with the pose and `playing_` settled; a count that differs from this copy
    // ends the dispatch.
    const unsigned change = changes_;
    DispatchEvents(
        *this, due_, [&] { return changes_ != change || !isActiveAndEnabled(); }, unheard_);
}

}  // namespace engine
