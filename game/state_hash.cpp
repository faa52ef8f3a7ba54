#include "game/state_hash.h"

#include <cstring>

#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace stompwalk {
namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    void Float(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
};

bool IsBody(const engine::GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const engine::Collider*>(c.get()) || dynamic_cast<const engine::Rigidbody*>(c.get()))
            return true;
    return false;
}

// The objects that are bodies, active or not, in the order of the tree when last looked for: looked for
// again only once a component has been attached somewhere, so that a check costs a pass over the bodies
// rather than over the whole tree (a recording must cost next to nothing). A body joins the tree with
// components attached as it is built (a tree built apart and placed later joins at the next attach); the
// game attaches the same components at the same frames in a replay, so both runs look at the same checks.
class BodyList : public engine::RuntimeService {
  public:
    explicit BodyList(engine::Runtime& rt) : rt_(rt) {}
    const std::vector<engine::Handle<engine::GameObject>>& Current() {
        const std::uint64_t clock = engine::GameObject::AttachClock();
        if (looked_ && clock == clock_) return bodies_;
        looked_ = true;
        clock_ = clock;
        bodies_.clear();
        for (engine::Scene* scene : rt_.scenes.loadedScenes())
            for (const auto& root : scene->roots())
                root->Walk(true, [&](const engine::GameObject& o) {
                    if (IsBody(o)) bodies_.emplace_back(const_cast<engine::GameObject*>(&o));
                    return true;
                });
        return bodies_;
    }

  private:
    engine::Runtime& rt_;
    bool looked_ = false;
    std::uint64_t clock_ = 0;
    std::vector<engine::Handle<engine::GameObject>> bodies_;
};

std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name;
    for (const engine::GameObject* p = o.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

nlohmann::json Records() {
    nlohmann::json out = nlohmann::json::object();
    GameManager* gm = GameManager::TryInstance();
    if (!gm) return out;
    out[GameManager::kPlayerKey] = gm->Player;
    SettingData setting = gm->Setting;
    setting.WindowWidth = setting.WindowHeight = 0;
    setting.IsFullScreen = false;
    out[GameManager::kSettingKey] = setting;
    out[GameManager::kPrizePoolKey] = gm->SpecialPrizePool;
    return out;
}

}  // namespace

ReplayCheck DigestState(engine::Runtime& rt, std::vector<std::string>* names) {
    ReplayCheck c;
    c.frame = rt.time.frameCount;
    Fnv all;
    for (const auto& handle : rt.Get<BodyList>().Current()) {
        const engine::GameObject* live = handle.get();
        if (!live || !live->activeInHierarchy() || live->isDestroying()) continue;
        const engine::GameObject& o = *live;
        Fnv body;
        body.Text(o.name);
        const engine::Vector3 p = o.transform->position();
        const engine::Quaternion q = o.transform->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            body.Float(f);
        const auto h = static_cast<std::uint32_t>(body.h ^ (body.h >> 32));
        c.bodies.push_back(h);
        all.Bytes(&h, sizeof h);
        if (names) names->push_back(PathOf(o));
    }
    c.records = Records();
    all.Text(c.records.dump());
    if (GameManager* gm = GameManager::TryInstance()) c.levelScore = gm->CurScore;
    all.Bytes(&c.levelScore, sizeof c.levelScore);
    c.state = all.h;
    return c;
}

std::string FirstDifference(const ReplayCheck& recorded, const ReplayCheck& now,
                            const std::vector<std::string>& names) {
    if (recorded.state == now.state) return "";
    const size_t n = std::min(recorded.bodies.size(), now.bodies.size());
    for (size_t i = 0; i < n; ++i)
        if (recorded.bodies[i] != now.bodies[i])
            return "body \"" + (i < names.size() ? names[i] : "?") + "\" (" + std::to_string(i + 1) + " of " +
                   std::to_string(now.bodies.size()) + ")";
    if (recorded.bodies.size() != now.bodies.size())
        return std::to_string(now.bodies.size()) + " bodies, recorded " +
               std::to_string(recorded.bodies.size());
    for (const auto& [name, record] : now.records.items()) {
        const auto was = recorded.records.find(name);
        if (was == recorded.records.end()) return "record " + name + " is not in the recording";
        if (*was == record) continue;
        if (record.is_object() && was->is_object())
            for (const auto& [field, value] : record.items()) {
                const auto old = was->find(field);
                if (old == was->end() || *old != value)
                    return "record " + name + ": " + field + " is " + value.dump() + ", recorded " +
                           (old == was->end() ? std::string("nothing") : old->dump());
            }
        return "record " + name + " differs";
    }
    if (recorded.levelScore != now.levelScore)
        return "the level score is " + std::to_string(now.levelScore) + ", recorded " +
               std::to_string(recorded.levelScore);
    return "the state's digest (the bodies, records and score agree)";
}

}  // namespace stompwalk
