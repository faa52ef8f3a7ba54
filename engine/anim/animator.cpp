/*
 * Plays the clip that an integer parameter selects. A new controller or a new selector value goes
 * through Enter, which looks up the state and rewinds the cursor; each Update then moves the
 * cursor, poses the children at the new time and runs the events the move listed in due_.
 */
#include "engine/anim/animator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

const AnimatorState* AnimatorController::Find(int value) const {
    for (const AnimatorState& s : states)
        if (s.value == value) return &s;
    return nullptr;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // state_ and the cursor point into the old controller's states, so Enter has to follow at once
    // to replace both.
    controller_ = std::move(controller);
    Enter();
}

void Animator::Enter() {
    // Counted even when no state is found, so Update also notices a switch to nothing.
    ++entries_;
    state_ = controller_ ? controller_->Find(GetInteger(controller_->selector)) : nullptr;
    cursor_.Reset(state_ ? &state_->clip : nullptr);
    if (!state_) return;
    // A driven state starts where its parameter puts it, without running the events on the way there.
    if (!state_->drivenBy.empty()) cursor_.Seek(GetFloat(state_->drivenBy) * state_->clip.length);
}

void Animator::SetInteger(const std::string& name, int value) {
    // An unset name reads as 0, so setting it to 0 first is no change and does not restart the
    // state.
    auto [it, made] = ints_.try_emplace(name, 0);
    const bool changed = it->second != value;
    it->second = value;
    if (changed && controller_ && name == controller_->selector) Enter();
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Update() {
    if (!state_) {
        // Told here rather than on entry, where the object may not be known yet.
        const int value = controller_ ? GetInteger(controller_->selector) : 0;
        if (controller_ && !controller_->states.empty() && warnedStates_.insert(value).second)
            Log::Warning("animator on \"" + name() + "\" has no state " + std::to_string(value));
        return;
    }
    // An event may swap the controller; its states must outlive this call.
    const std::shared_ptr<const AnimatorController> hold = controller_;
    const AnimatorState& state = *state_;
    if (state.drivenBy.empty())
        cursor_.Advance(double(runtime().time.deltaTime) * speed, due_);
    else
        cursor_.MoveTo(double(GetFloat(state.drivenBy)) * state.clip.length, due_);
    binder_.Apply(*gameObject, state.clip, cursor_.clipTime());
    if (due_.empty()) return;
    const unsigned entry = entries_;
    DispatchEvents(
        *this, due_, [&] { return entries_ != entry || !isActiveAndEnabled(); }, unheard_);
}

}  // namespace engine
