/*
 * Switches a component on and off and answers questions about its object, with fallbacks while it
 * has none. What was asked for (`enabled_`) is kept apart from what the callbacks have been told
 * (`live_`), so a change made early still counts later.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

Component::~Component() {
    // A listed component only lives in a scene of its runtime, which outlives it.
    if (listedBy_) listedBy_->ComponentGone(*this);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake, or under an inactive object, only the flag changes and no callback runs.
    if (!gameObject || !gameObject->activeInHierarchy() || !awoken_) return;
    Runtime& rt = runtime();
    if (on && !live_) {
        // Set before OnEnable runs, so that a SetEnabled(false) made inside it finds the component
        // live and runs OnDisable.
        live_ = true;
        rt.ComponentWentLive(*this);
        rt.Guard("OnEnable", name(), [this] { OnEnable(); });
    } else if (!on && live_) {
        live_ = false;
        rt.Guard("OnDisable", name(), [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject && gameObject->activeInHierarchy();
}

bool Component::isDestroying() const {
    return destroying_ || (gameObject && gameObject->isDestroying());
}

Runtime& Component::runtime() const {
    return gameObject && gameObject->runtime_ ? *gameObject->runtime_ : Runtime::Current();
}

const std::string& Component::name() const {
    static const std::string none = "(detached)";
    return gameObject ? gameObject->name : none;
}

bool Component::ReceiveMessage(const std::string& method) {
    auto it = messages_.find(method);
    if (it == messages_.end()) return false;
    // Copy: the method may register or replace messages.
    auto fn = it->second;
    fn();
    return true;
}

}  // namespace engine
