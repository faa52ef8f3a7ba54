#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"

namespace engine {

// One clip on an object that moves, turns or toggles its children (a trapdoor that opens and shuts). It plays
// by the scaled frame time, looping or once; its events run like an Animator's.
class Timeline : public Component {
  public:
    Timeline() = default;
    explicit Timeline(AnimationClip c, bool playOnAwake = true)
        : clip(std::move(c)), playOnAwake(playOnAwake) {}

    // Edit it while stopped; Play picks the changes up.
    AnimationClip clip;
    bool playOnAwake = true;

    // Plays on from the current time; a one-shot clip that has ended starts again from 0.
    void Play();
    // Halts where it is: the children keep the pose of that moment, and time stays.
    void Stop();
    // Jumps to `seconds` and poses there, running no events.
    void SetTime(float seconds);

    bool isPlaying() const { return playing_; }
    // Seconds into the current pass.
    float time() const { return cursor_.clipTime(); }
    float duration() const { return clip.length; }
    bool loop() const { return clip.loop; }

    void Awake() override;
    void Update() override;

  private:
    void Bind();

    ClipCursor cursor_;
    TrackBinder binder_;
    bool playing_ = false;
    // Counts Play, Stop and SetTime, so that an event handler calling one of them ends this frame's events.
    unsigned changes_ = 0;
    std::vector<const AnimationEvent*> due_;
    std::set<std::string> unheard_;
};

}  // namespace engine
