#include "game/state_hash.h"

#include <cstring>

#include "core/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace stompwalk {
namespace {

// FNV-1a, a byte at a time for text and a 32-bit word at a time for floats: the same on every build.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * kPrime;
    }
    void Word(std::uint32_t w) { h = (h ^ w) * kPrime; }
    void Float(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Word(bits);
    }
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
};

std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name;
    for (const engine::GameObject* p = o.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

// What the last digest of this run saw. Most checks find the records the same, and then their JSON (the
// costly part) is not made again; most bodies (the track, the props) have not moved, and then their hash
// is the one before: the same part at the same place of the world's list, whose transform has not changed
// since (a new transform's stamp is above any note, so a part freed and another made in its place does not
// pass for it).
struct DigestMemory : engine::RuntimeService {
    explicit DigestMemory(engine::Runtime&) {}
    struct Body {
        const engine::Component* part = nullptr;
        std::uint32_t hash = 0;
    };
    std::vector<Body> bodies;
    std::vector<Body> scratch;
    std::uint64_t note = 0;
    bool seen = false;
    PlayerData player;
    SettingData setting;
    LotteryDataTable pool;
    nlohmann::json json = nlohmann::json::object();
    std::uint64_t digest = 0;
};

// Whether the records changed since the last digest; `seen` holds them as they are now.
bool LookAtRecords(DigestMemory& seen) {
    GameManager* gm = GameManager::TryInstance();
    PlayerData player;
    SettingData setting;
    LotteryDataTable pool;
    if (gm) {
        player = gm->Player;
        setting = gm->Setting;
        // They follow the desktop's window, not the game.
        setting.WindowWidth = setting.WindowHeight = 0;
        setting.IsFullScreen = false;
        pool = gm->SpecialPrizePool;
    }
    if (seen.seen && player == seen.player && setting == seen.setting && pool == seen.pool) return false;
    seen.seen = true;
    seen.player = std::move(player);
    seen.setting = setting;
    seen.pool = std::move(pool);
    seen.json = nlohmann::json::object();
    if (gm) {
        seen.json[GameManager::kPlayerKey] = seen.player;
        seen.json[GameManager::kSettingKey] = seen.setting;
        seen.json[GameManager::kPrizePoolKey] = seen.pool;
    }
    Fnv text;
    text.Text(seen.json.dump());
    seen.digest = text.h;
    return true;
}

}  // namespace

ReplayCheck DigestState(engine::Runtime& rt, std::vector<std::string>* names, bool allRecords) {
    ReplayCheck c;
    c.frame = rt.time.frameCount;
    Fnv all;
    // The world's colliders and bodies: every active one, in the order it joined the world (the same in
    // every run of the same input), without a walk over the whole tree.
    DigestMemory& seen = rt.Get<DigestMemory>();
    seen.scratch.clear();
    auto add = [&](const engine::Component& part) {
        const engine::GameObject& o = *part.gameObject;
        const size_t i = seen.scratch.size();
        std::uint32_t h = 0;
        if (i < seen.bodies.size() && seen.bodies[i].part == &part &&
            o.transform->changeStamp() <= seen.note) {
            h = seen.bodies[i].hash;
        } else {
            Fnv body;
            body.Text(o.name);
            const engine::Matrix4& m = o.transform->localToWorldMatrix();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    body.Float(m[col][row]);
            h = static_cast<std::uint32_t>(body.h ^ (body.h >> 32));
        }
        seen.scratch.push_back({&part, h});
        c.bodies.push_back(h);
        all.Word(h);
        if (names) names->push_back(PathOf(o));
    };
    if (auto* physics = rt.Find<engine::Physics>()) physics->ForEachInWorld(add, add);
    seen.bodies.swap(seen.scratch);
    seen.note = engine::Transform::ChangeClock();
    if (LookAtRecords(seen) || allRecords) c.records = seen.json;
    all.Bytes(&seen.digest, sizeof seen.digest);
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
