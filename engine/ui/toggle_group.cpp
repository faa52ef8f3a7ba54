/*
 * Keeps toggles in the order they joined and turns the others off when one turns on. It changes
 * them through their own setters, which consult the group again, so a toggle must already be on
 * when it calls NotifyToggleOn. Queries and loops work on a fresh list from Members.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    // A second registration changes nothing, so the toggle keeps its first place in the order.
    for (auto& h : toggles_)
        if (h.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Handles that no longer hold a toggle are dropped here too.
    std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.get() == toggle; });
}

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->group() == this && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    const auto members = Members();
    if (std::find(members.begin(), members.end(), toggle) == members.end()) {
        Log::Warning("ToggleGroup \"" + name() + "\": a toggle that is not a live member turned on");
        return;
    }
    for (Toggle* t : members) {
        if (t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Members())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Members())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : Members())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Otherwise the last toggle on would find no other one on and turn itself back on in
    // Toggle::Set.
    allowSwitchOff = true;
    for (Toggle* t : Members()) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
    if (!isActiveAndEnabled()) return;
    const auto members = Members();
    if (!allowSwitchOff && !members.empty() && !AnyTogglesOn()) members.front()->SetIsOn(true);
    const auto on = ActiveToggles();
    // Starts at 1 to keep the one that joined earliest: with A off and B and C on, B stays on and
    // C turns off.
    for (size_t i = 1; i < on.size(); ++i)
        on[i]->SetIsOn(false);
}

}  // namespace engine
