#pragma once
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;

enum class TrackProperty { LocalPosition, LocalEulerAngles, LocalScale, Active };

struct Keyframe {
    float time = 0.0f;
    Vector3 value{0.0f};
    // The key of an Active track.
    bool active = true;
};

// One animated property of one object. Keys are in time order; vector properties are interpolated linearly
// (Euler angles component-wise, in degrees) and hold their first and last values outside the keys; an Active
// track holds each key's flag until the next key.
struct Track {
    // Child path from the animated object, as Transform::Find reads it; empty for the object itself.
    std::string path{};
    TrackProperty property = TrackProperty::LocalPosition;
    std::vector<Keyframe> keys{};
};

// At `time` seconds into the clip, `method` runs on the animated object's components (SendMessage).
struct AnimationEvent {
    float time = 0.0f;
    std::string method{};
};

struct AnimationClip {
    std::string name{};
    // Seconds. A clip of length 0 is a single pose; its events fire once when it starts.
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events{};
    std::vector<Track> tracks{};
};

Vector3 SampleVector(const Track& track, float time);
bool SampleActive(const Track& track, float time);

// A play head on one clip. Its position counts clip seconds across passes (the third pass of a looping
// clip starts at 2 × length), so that each event of each pass sits at one point of that line, and moving
// the head through disjoint windows fires every event exactly once per pass. A one-shot clip's head stops
// at its length; an event exactly at the length fires when the head gets there.
class ClipCursor {
  public:
    // Puts the head at 0 of `clip` (may be null); events at 0 fire on the first move, even a move by 0.
    void Reset(const AnimationClip* clip);
    // Jumps to `position` without firing anything.
    void Seek(double position);
    // Moves the head to `position` and lists in `due`, in order, the events it passed. Moving backward
    // passes nothing.
    void MoveTo(double position, std::vector<const AnimationEvent*>& due);
    void Advance(double seconds, std::vector<const AnimationEvent*>& due) {
        MoveTo(position_ + seconds, due);
    }

    const AnimationClip* clip() const { return clip_; }
    double position() const { return position_; }
    // Seconds into the current pass.
    float clipTime() const;
    // 0 at the start of a pass, 1 at the end of a one-shot clip; a looping clip wraps back to 0.
    float normalizedTime() const;
    // A one-shot clip that has reached its end.
    bool finished() const;

  private:
    bool looping() const { return clip_ && clip_->loop && clip_->length > 0.0f; }

    const AnimationClip* clip_ = nullptr;
    double position_ = 0.0;
    // Nothing has been passed since Reset, so the next window includes its start.
    bool fresh_ = true;
    // The clip's events by time.
    std::vector<int> order_;
};

// Finds the objects a clip's tracks name below one root and writes sampled values to them.
class TrackBinder {
  public:
    void Apply(GameObject& root, const AnimationClip& clip, float time);

  private:
    GameObject* Resolve(GameObject& root, const std::string& path);

    std::unordered_map<std::string, Handle<GameObject>> bound_;
    // The last clip's targets by track, so that a frame looks no path up: each with the path it was found
    // by, and a root and clip to tell another clip apart.
    struct Bound {
        const std::string* path = nullptr;
        Handle<GameObject> target;
    };
    const GameObject* lastRoot_ = nullptr;
    const AnimationClip* lastClip_ = nullptr;
    std::vector<Bound> byTrack_;
    // Paths already reported missing.
    std::set<std::string> missing_;
};

// Runs each event's method on the components of `self`'s object, each call guarded. Stops when
// `stop()` is true after a call (the handler switched the clip, or disabled or deactivated `self`). An
// event nobody receives is logged once per method in `unheard`.
void DispatchEvents(Component& self, const std::vector<const AnimationEvent*>& due,
                    const std::function<bool()>& stop, std::set<std::string>& unheard);

}  // namespace engine
