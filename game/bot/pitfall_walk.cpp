#include "game/bot/pitfall_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/timeline.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "gameplay/player_controller.h"
#include "gameplay/shoe_controller.h"
#include "gameplay/walker_rig.h"

namespace stompwalk::bot {
namespace {

using engine::Vector2;

// Where the bot's fingers go: low on the screen, clear of every widget of the level panels.
constexpr Vector2 kDragFrom{100.0f, 420.0f};
constexpr Vector2 kDragTo{620.0f, 420.0f};
constexpr Vector2 kBrakeAt{360.0f, 420.0f};
constexpr int kDragFrames = 4;
// A short leftward drag: a few units back.
constexpr Vector2 kBackFrom{400.0f, 420.0f};
constexpr Vector2 kBackTo{340.0f, 420.0f};
// Frames standing before a pitfall without a safe crossing in sight before stepping back.
constexpr int kMaxWaitFrames = 120;
// A drag saturates the walker's speed; the next one comes once it has decayed this far.
constexpr float kRedragSpeed = 300.0f;
// The walker's physics step, and the steps an injected touch takes to start or stop it.
constexpr float kStep = 0.02f;
constexpr int kStartLagSteps = 4;
constexpr int kBrakeLagSteps = 4;
// A pitfall this near (units ahead of the leading shoe) is judged before going on.
constexpr float kJudgeDistance = 8.0f;
// Slack in space (units) and time (seconds) against a trapdoor.
constexpr float kZoneMargin = 0.4f;
constexpr float kTimeMargin = 0.1f;
// How high a sole may be above its planted height and still reach into an open trapdoor.
constexpr float kLowSole = 0.4f;
constexpr float kGoHorizon = 4.0f;
constexpr float kStopHorizon = 3.5f;

// Whether the pitfall's trapdoor is open `ahead` seconds from now, by its timeline (as it stands when it
// has stopped).
bool OpenAt(const engine::GameObject* hole, const engine::Timeline* timeline, float ahead) {
    if (!timeline->isPlaying() || timeline->duration() <= 0.0f) return hole->activeSelf();
    for (const engine::Track& track : timeline->clip.tracks) {
        if (track.path != "Hole" || track.property != engine::TrackProperty::Active) continue;
        const float length = timeline->duration();
        float t = std::fmod(timeline->time() + ahead, length);
        if (t < 0.0f) t += length;
        return engine::SampleActive(track, t);
    }
    return hole->activeSelf();
}

}  // namespace

bool PitfallWalk::SameLevel() const {
    if (!level_.valid) return false;
    const std::vector<engine::Scene*> scenes = rt_.scenes.loadedScenes();
    if (scenes != level_.scenes) return false;
    // A scene made at the address of an unloaded one has other roots: the handle of the old one reads null.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const auto& roots = scenes[i]->roots();
        if ((roots.empty() ? nullptr : roots.front().get()) != level_.firstRoots[i].get()) return false;
    }
    return true;
}

const PitfallWalk::LevelCache& PitfallWalk::Level() {
    if (SameLevel()) return level_;
    level_ = LevelCache{};
    level_.scenes = rt_.scenes.loadedScenes();
    for (engine::Scene* scene : level_.scenes)
        level_.firstRoots.emplace_back(scene->roots().empty() ? nullptr : scene->roots().front().get());
    level_.pits = FindPits();
    level_.valid = true;
    return level_;
}

PlayerController* PitfallWalk::FindWalker() {
    Level();
    engine::GameObject* player = level_.player.get();
    const bool shoeGone = std::any_of(level_.shoes.begin(), level_.shoes.end(),
                                      [](const engine::Handle<ShoeController>& s) { return !s; });
    if (!player || !player->activeInHierarchy() || player->isDestroying() || shoeGone) {
        player = engine::GameObject::Find(PlayerController::kName);
        level_.player = engine::Handle<engine::GameObject>(player);
        level_.shoes.clear();
        if (player)
            for (ShoeController* shoe : player->GetComponentsInChildren<ShoeController>())
                level_.shoes.emplace_back(shoe);
    }
    return player ? player->GetComponent<PlayerController>() : nullptr;
}

std::vector<PitfallWalk::Pit> PitfallWalk::FindPits() const {
    std::vector<Pit> pits;
    for (engine::Scene* scene : rt_.scenes.loadedScenes())
        for (const auto& root : scene->roots())
            for (engine::Timeline* timeline : root->GetComponentsInChildren<engine::Timeline>()) {
                engine::Transform* hole = timeline->transform->Find("Hole");
                if (!hole || hole->gameObject->tag != "Pitfall") continue;
                auto* box = hole->gameObject->GetComponent<engine::BoxCollider>();
                if (!box) continue;
                const float z = hole->position().z + box->center().z;
                pits.push_back({z - box->size().z * 0.5f, z + box->size().z * 0.5f, timeline->gameObject,
                                hole->gameObject, timeline});
            }
    return pits;
}

// Plays the walk forward from now, either going on at full speed (`go`) or stopping at once, and tells
// whether no low shoe is ever over an open trapdoor within `horizon` seconds (a go ends early once every
// shoe is past every pit).
bool PitfallWalk::Safe(const PlayerController& walker, const std::vector<Shoe>& shoes,
                       const std::vector<Pit>& pits, bool go, float horizon) const {
    const bool moving = walker.curMoveRate * kStep >= walker.MaxMoveRate;
    const float perStep = walker.MaxMoveRate * walker.MoveRate * kStep;
    const float plantedY = SolePath(0.0f).y;
    // A go is judged up to the nearest pit: the bot can stop again before the next one.
    float lastEnd = 1e9f;
    float nearestStart = 1e9f;
    for (const Pit& pit : pits)
        if (pit.zoneStart < nearestStart) {
            nearestStart = pit.zoneStart;
            lastEnd = pit.zoneEnd;
        }
    const float rootZ = walker.transform->position().z;
    const int steps = static_cast<int>(horizon / kStep);
    for (int i = 0; i <= steps; ++i) {
        const int walked =
            go ? std::max(0, i - (moving ? 0 : kStartLagSteps)) : (moving ? std::min(i, kBrakeLagSteps) : 0);
        const float dist = static_cast<float>(walked) * perStep;
        const float t = static_cast<float>(i) * kStep;
        bool allPast = true;
        for (const Shoe& shoe : shoes) {
            const float u =
                walker.Normalized + dist / PlayerController::kCycleLength + (shoe.left ? 0.0f : 0.5f);
            const engine::Vector3 sole = SolePath(u);
            const float z = rootZ + dist + sole.z + shoe.offset;
            const bool low = sole.y <= plantedY + kLowSole;
            if (z - shoe.halfLength < lastEnd + kZoneMargin) allPast = false;
            if (!low) continue;
            for (const Pit& pit : pits) {
                const bool over = z + shoe.halfLength + kZoneMargin > pit.zoneStart &&
                                  z - shoe.halfLength - kZoneMargin < pit.zoneEnd;
                const engine::GameObject* hole = pit.hole.get();
                const engine::Timeline* timeline = pit.timeline.get();
                if (over && (OpenAt(hole, timeline, t - kTimeMargin) || OpenAt(hole, timeline, t) ||
                             OpenAt(hole, timeline, t + kTimeMargin)))
                    return false;
            }
        }
        if (go && allPast) return true;
    }
    return true;
}

void PitfallWalk::Walk(PlayerController& walker, int& waitFrames) {
    std::vector<Shoe> shoes;
    const float rootZ = walker.transform->position().z;
    float front = -1e9f;
    float back = 1e9f;
    for (const engine::Handle<ShoeController>& handle : level_.shoes) {
        ShoeController* s = handle.get();
        if (!s || !s->gameObject->activeInHierarchy()) continue;
        Shoe shoe;
        shoe.left = s->IsLeft;
        shoe.z = s->transform->position().z;
        if (auto* box = s->gameObject->GetComponent<engine::BoxCollider>()) {
            shoe.halfLength = box->size().z * 0.5f;
            shoe.z += box->center().z;
        }
        const float u = walker.Normalized + (shoe.left ? 0.0f : 0.5f);
        shoe.offset = shoe.z - (rootZ + SolePath(u).z);
        front = std::max(front, shoe.z + shoe.halfLength);
        back = std::min(back, shoe.z - shoe.halfLength);
        shoes.push_back(shoe);
    }
    // As the scene holds them now: a pitfall that went away or is inactive is not there.
    std::vector<Pit> pits = level_.pits;
    std::erase_if(pits, [&](const Pit& p) {
        const engine::GameObject* pitfall = p.pitfall.get();
        return !pitfall || !pitfall->activeInHierarchy() || !p.hole || !p.timeline ||
               p.zoneEnd + kZoneMargin < back;
    });
    const bool near = std::any_of(pits.begin(), pits.end(),
                                  [&](const Pit& p) { return p.zoneStart - front < kJudgeDistance; });
    bool go = true;
    if (near && !shoes.empty() && !Safe(walker, shoes, pits, true, kGoHorizon))
        go = !Safe(walker, shoes, pits, false, kStopHorizon);
    engine::Input& input = rt_.Get<engine::Input>();
    if (go) {
        waitedFrames_ = 0;
        if (walker.curMoveRate < kRedragSpeed) input.InjectDrag(kDragFrom, kDragTo, kDragFrames);
    } else if (walker.curMoveRate > 0.0f) {
        input.InjectTap(kBrakeAt);
        waitFrames = 2;
    } else if (++waitedFrames_ > kMaxWaitFrames) {
        // No trapdoor phase lets the feet across from here: step back a little and judge again.
        waitedFrames_ = 0;
        input.InjectDrag(kBackFrom, kBackTo, 2);
        waitFrames = 12;
    }
}

}  // namespace stompwalk::bot
