/*
 * Samples keyframed tracks, moves a play head over a clip while listing the events it passes,
 * writes the samples to child objects and runs the event methods. In a frame, MoveTo fills the
 * list, Apply poses the objects at clipTime(), and DispatchEvents runs the list. The list and the
 * cursor hold pointers into the clip, so the clip must outlive them and keep its events unchanged.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// A frame can pass this many passes of a very short looping clip at most; older passes are skipped.
constexpr long long kMaxPassesPerMove = 1000;

// The last key at or before `time`, or -1 before the first.
int KeyBefore(const std::vector<Keyframe>& keys, float time) {
    // upper_bound finds the first key strictly later, so a key exactly at `time` counts, and of
    // several at one time the last wins: keys at 0, 1, 1, 2 give index 2 for time 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

}  // namespace

Vector3 SampleVector(const Track& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return Vector3(0.0f);
    const int i = KeyBefore(keys, time);
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    const float span = b.time - a.time;
    // Keys of 0 at time 0 and 4 at time 2 give t = 0.25 at time 0.5, and so the value 1.
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * t;
}

bool SampleActive(const Track& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return true;
    const int i = KeyBefore(keys, time);
    // Before the first key the index is -1, and the first key's flag is used.
    return keys[std::max(i, 0)].active;
}

void ClipCursor::Reset(const AnimationClip* clip) {
    clip_ = clip;
    position_ = 0.0;
    fresh_ = true;
    order_.clear();
    if (!clip_) return;
    for (int i = 0; i < static_cast<int>(clip_->events.size()); ++i)
        order_.push_back(i);
    // Sorting indices leaves the clip as it is, and a stable sort runs events of equal time in
    // their listed order.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return clip_->events[a].time < clip_->events[b].time; });
}

void ClipCursor::Seek(double position) {
    position_ = position;
    if (clip_ && !looping()) position_ = std::clamp(position_, 0.0, std::max(0.0, double(clip_->length)));
    // Without this, the next move would include its start and fire an event sitting exactly at the
    // position jumped to.
    fresh_ = false;
}

void ClipCursor::MoveTo(double to, std::vector<const AnimationEvent*>& due) {
    due.clear();
    // Both must be read before Seek, which overwrites them.
    const double from = position_;
    const bool includeFrom = fresh_;
    Seek(to);
    // Read back because Seek clamps a one-shot clip: moving from 0.9 to 1.2 in a 1 second clip
    // ends at 1, so an event at 1 fires now and not on the next move.
    to = position_;
    if (!clip_ || to < from || (to == from && !includeFrom)) return;
    // The window leaves out its start and includes its end, so an event on the border of two moves
    // fires in the first alone.
    auto passed = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    const auto& events = clip_->events;
    if (!looping()) {
        for (int i : order_)
            if (passed(events[i].time)) due.push_back(&events[i]);
        return;
    }
    // Each event of pass k sits at k × length + its time. The pass before `from`'s one is looked at too,
    // since an event at the very end of it can sit a rounding error past `from`; a fresh head has none.
    const double length = clip_->length;
    // With length 2 and an event at 0.5, moving from 1.5 to 4.5 tries passes -1 to 2, at -1.5,
    // 0.5, 2.5 and 4.5, and fires the last two.
    const long long last = static_cast<long long>(std::floor(to / length));
    long long first = static_cast<long long>(std::floor(from / length)) - (includeFrom ? 0 : 1);
    first = std::max(first, last - kMaxPassesPerMove);
    for (long long k = first; k <= last; ++k)
        for (int i : order_)
            if (passed(double(k) * length + events[i].time)) due.push_back(&events[i]);
}

float ClipCursor::clipTime() const {
    if (!looping()) return static_cast<float>(position_);
    const double length = clip_->length;
    // floor rounds down below zero too, so position -0.5 in a 2 second clip gives 1.5.
    return static_cast<float>(position_ - std::floor(position_ / length) * length);
}

float ClipCursor::normalizedTime() const {
    if (!clip_ || clip_->length <= 0.0f) return 1.0f;
    return clipTime() / clip_->length;
}

bool ClipCursor::finished() const {
    return clip_ && !looping() && position_ >= clip_->length;
}

GameObject* TrackBinder::Resolve(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    auto it = bound_.find(path);
    if (it != bound_.end() && it->second) return it->second.get();
    Transform* found = root.transform->Find(path);
    // A missing child is warned about once but looked up again on each call, so one added later
    // starts to move.
    if (!found) {
        if (missing_.insert(path).second)
            Log::Warning("animation on \"" + root.name + "\" names a missing child \"" + path + "\"");
        return nullptr;
    }
    bound_[path] = Handle<GameObject>(found->gameObject);
    return found->gameObject;
}

void TrackBinder::Apply(GameObject& root, const AnimationClip& clip, float time) {
    if (&root != lastRoot_ || &clip != lastClip_ || byTrack_.size() != clip.tracks.size()) {
        lastRoot_ = &root;
        lastClip_ = &clip;
        byTrack_.assign(clip.tracks.size(), Bound{});
    }
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const Track& track = clip.tracks[i];
        if (track.keys.empty()) continue;
        Bound& bound = byTrack_[i];
        // A slot counts only if this very track's path string filled it; an empty slot has a null
        // path and never matches.
        GameObject* target = bound.path == &track.path ? bound.target.get() : nullptr;
        if (!target) {
            target = Resolve(root, track.path);
            if (!target) continue;
            bound = {&track.path, Handle<GameObject>(target)};
        }
        Transform& t = *target->transform;
        switch (track.property) {
            case TrackProperty::LocalPosition:
                t.SetLocalPosition(SampleVector(track, time));
                break;
            case TrackProperty::LocalEulerAngles:
                t.SetLocalEulerAngles(SampleVector(track, time));
                break;
            case TrackProperty::LocalScale:
                t.SetLocalScale(SampleVector(track, time));
                break;
            case TrackProperty::Active: {
                const bool on = SampleActive(track, time);
                if (target->activeSelf() != on) target->SetActive(on);
                break;
            }
        }
    }
}

void DispatchEvents(Component& self, const std::vector<const AnimationEvent*>& due,
                    const std::function<bool()>& stop, std::set<std::string>& unheard) {
    for (const AnimationEvent* e : due) {
        bool heard = false;
        // Copied so that the warning below can still use the name whatever the handler does to the
        // event.
        const std::string method = e->method;
        const bool ran = self.runtime().Guard("animation event", self.name(),
                                              [&] { heard = self.gameObject->SendMessage(method); });
        if (ran && !heard && unheard.insert(method).second)
            Log::Warning("animation event \"" + method + "\" on \"" + self.name() + "\" has no receiver");
        // Events after a stop are dropped, not postponed: the next MoveTo clears the list.
        if (stop()) return;
    }
}

}  // namespace engine
