/*
 * Holds an on/off value and settles it with the toggle's group before showing it or telling the
 * handlers. Every change goes through Set; joining a group or being enabled only reports a toggle
 * that is already on, so that the group turns the others off.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

bool Toggle::InLiveGroup() const {
    ToggleGroup* g = group_.get();
    return g && g->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool on, bool sendCallback) {
    if (isOn_ == on) return;
    const bool was = isOn_;
    // Stored before the group is asked: AnyTogglesOn then sees only the others when this one turns
    // off, and the others find this one on when they are told to turn off, so they do not refuse.
    isOn_ = on;
    if (InLiveGroup()) {
        ToggleGroup* g = group_.get();
        // The last one on in a group that needs one stays on.
        if (isOn_ || (!g->allowSwitchOff && !g->AnyTogglesOn())) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    UpdateGraphic();
    // A refused switch-off ends where it began, so no handler runs.
    if (sendCallback && isOn_ != was) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    // Members checks both this pointer and the registration, so NotifyToggleOn has to come after
    // them.
    group_ = g;
    if (!g) return;
    g->RegisterToggle(this);
    if (isOn_ && InLiveGroup()) g->NotifyToggleOn(this);
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic_.get()) g->widgetAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick() {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    UpdateGraphic();
    if (isOn_ && InLiveGroup()) group_->NotifyToggleOn(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

}  // namespace engine
