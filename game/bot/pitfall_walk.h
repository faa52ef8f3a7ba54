#pragma once
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Runtime;
class Scene;
class Timeline;
}  // namespace engine

namespace stompwalk {
class PlayerController;
class ShoeController;
}  // namespace stompwalk

namespace stompwalk::bot {

// Walks the level with drags, and stops with a tap short of a pitfall whose trapdoor would catch a planted
// shoe: within reach of one it plays the walk cycle forward (the rig's sole path, calibrated to the shoes'
// real positions) against the trapdoor's timeline and goes on only when no low shoe is over an open
// trapdoor until the feet are past it; standing too long with no safe crossing, it steps back a little.
class PitfallWalk {
  public:
    explicit PitfallWalk(engine::Runtime& rt) : rt_(rt) {}

    // The walker, found once a level (and again if it goes away), with its shoes.
    PlayerController* FindWalker();
    // This frame's drag, tap or nothing. `waitFrames` is how long a tap or step back needs to take effect.
    void Walk(PlayerController& walker, int& waitFrames);

  private:
    struct Pit {
        float zoneStart = 0.0f;
        float zoneEnd = 0.0f;
        engine::Handle<engine::GameObject> pitfall;
        engine::Handle<engine::GameObject> hole;
        engine::Handle<engine::Timeline> timeline;
    };
    // What the bot learns of a level once: its pitfalls, the walker and its shoes. It holds while the same
    // scenes are loaded (each known by its first root object) and what it points at is still there.
    struct LevelCache {
        std::vector<engine::Scene*> scenes;
        std::vector<engine::Handle<engine::GameObject>> firstRoots;
        std::vector<Pit> pits;
        engine::Handle<engine::GameObject> player;
        std::vector<engine::Handle<ShoeController>> shoes;
        bool valid = false;
    };
    struct Shoe {
        float z = 0.0f;
        float halfLength = 1.6f;
        float offset = 0.0f;  // the rig's sole versus the walk cycle's prediction
        bool left = true;
    };

    const LevelCache& Level();
    bool SameLevel() const;
    std::vector<Pit> FindPits() const;
    bool Safe(const PlayerController& walker, const std::vector<Shoe>& shoes, const std::vector<Pit>& pits,
              bool go, float horizon) const;

    engine::Runtime& rt_;
    LevelCache level_;
    // Frames the walker has stood before a pitfall waiting for a safe crossing.
    int waitedFrames_ = 0;
};

}  // namespace stompwalk::bot
