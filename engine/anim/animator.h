#pragma once
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"

namespace engine {

struct AnimatorState {
    // The value of the controller's selecting parameter that plays this state.
    int value = 0;
    AnimationClip clip{};
    // Empty: the state plays by time. Otherwise the named float parameter places it, counted in clips:
    // 0 is the start, 1 the end; a looping clip repeats past 1 and below 0 (a walk cycle placed by the
    // distance walked), a one-shot clip holds its ends. Events fire as the parameter moves forward past them.
    std::string drivenBy{};
};

// What a template gives an Animator: one state per value of an integer parameter.
struct AnimatorController {
    std::string name{};
    std::string selector = "State";
    std::vector<AnimatorState> states{};

    const AnimatorState* Find(int value) const;
};

// Parameters by name, and an optional controller that plays the state the selecting parameter ("State")
// picks. Setting that parameter to a new value enters the new state at time 0 at once; each Update then
// moves the state's clip forward by the scaled frame time × `speed` (or places it from its driving
// parameter), poses the tracked children and runs the events it passed, each once per pass.
class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    float speed = 1.0f;

    // Enters the state of the selecting parameter's current value.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Unknown names read as 0 / false; setting a name makes it.
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // The playing state; null without a controller or when no state has the selecting parameter's value.
    const AnimatorState* currentState() const { return state_; }
    bool IsInState(int value) const { return state_ && state_->value == value; }
    // Where the current state is, for posing: in [0, 1], a looping clip wrapping back to 0.
    float normalizedTime() const { return cursor_.normalizedTime(); }
    // Seconds into the current state's clip (its current pass).
    float stateTime() const { return cursor_.clipTime(); }

    void Update() override;

  private:
    void Enter();

    std::shared_ptr<const AnimatorController> controller_;
    const AnimatorState* state_ = nullptr;
    ClipCursor cursor_;
    TrackBinder binder_;
    // Counts state entries, so that an event whose method switches the state ends the old state's events.
    unsigned entries_ = 0;
    std::unordered_map<std::string, int> ints_;
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, bool> bools_;
    std::vector<const AnimationEvent*> due_;
    std::set<int> warnedStates_;
    std::set<std::string> unheard_;
};

}  // namespace engine
