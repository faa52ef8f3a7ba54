#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Toggle;

// Toggles that work as one choice: turning one on turns the others off. Unless `allowSwitchOff`, the one
// that is on stays on when asked to turn off, and the group turns its first toggle on at Start if none
// is. Only members that are active and enabled take part, and only while the group is.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    // Turns every other member off (running their change handlers, unless `sendCallback` is false).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    // The members that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Turns every member off, allowSwitchOff or not.
    void SetAllTogglesOff(bool sendCallback = true);
    // With no switch-off allowed, at least one member on; at most one on in any case.
    void EnsureValidState();

    // Members join and leave through Toggle::SetGroup.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // The members taking part now, in the order they joined.
    std::vector<Toggle*> Members() const;

    void Start() override { EnsureValidState(); }

  private:
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine
