#pragma once
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off widget. Setting `isOn` from code does what a click would: the change handlers run when, and
// only when, the value changes. A click flips it; in a group that does not allow all toggles off, a click
// on the one that is on leaves it on. `graphic` (the checkmark) shows while it is on.
class Toggle : public Selectable {
  public:
    UIEvent<bool> onValueChanged{"onValueChanged", this};

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.get(); }
    // Joins `g` (null: leaves any group); a toggle that is on then turns the group's others off.
    void SetGroup(ToggleGroup* g);

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);

    void OnPointerClick() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void Set(bool on, bool sendCallback);
    void UpdateGraphic();
    // The group rules apply: this toggle and its group are both active and enabled.
    bool InLiveGroup() const;

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
    Handle<Graphic> graphic_;
};

}  // namespace engine
