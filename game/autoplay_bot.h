#pragma once
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {
class GameObject;
class Input;
class Scene;
class Timeline;
}  // namespace engine

namespace stompwalk {

class PlayerController;
class ShoeController;

// The autoplay bot: plays the game through the input layer a player uses. Each frame, after everything else
// has run, it looks at the game (which panel is open, where the walker and its shoes are, when each pitfall's
// trapdoor is open) and injects the next frame's input: drags to walk, a tap to stop short of a pitfall
// whose trapdoor would catch a planted shoe, and taps on the buttons a player who declines the result
// screens' videos presses ("No, thanks", "RETRY"); at the lottery it opens chests while keys last, watches
// the "GET+3" video once a visit, and closes. Back on the main menu after a win with the wardrobe's red dot
// lit, it opens the wardrobe, starts one random unlock it can pay for and closes the wardrobe once the
// unlock is over.
class Autoplay : public engine::RuntimeService {
  public:
    explicit Autoplay(engine::Runtime& rt);
    ~Autoplay() override;

    void OnPhase(engine::FramePhase phase) override;

    bool enabled = true;
    // False: the bot walks the levels but leaves the result screens to someone else.
    bool leaveResultScreens = true;
    int levelsWon() const { return levelsWon_; }
    int levelsLost() const { return levelsLost_; }
    // The payout each win screen showed ("+N"), in order.
    const std::vector<int>& payouts() const { return payouts_; }
    // Over the run: every diamond the balance gained and lost, the keys picked up on the track, the
    // lottery's visits and its chests opened.
    int diamondsEarned() const { return diamondsEarned_; }
    int diamondsSpent() const { return diamondsSpent_; }
    int keysCollected() const { return keysCollected_; }
    int lotteriesOpened() const { return lotteriesOpened_; }
    int chestsOpened() const { return chestsOpened_; }
    // Skins of every kind the player has gained since the bot first looked: by unlock, lottery or gift.
    int skinsUnlocked() const;
    // Random unlocks the bot has started in the wardrobe.
    int wardrobeUnlocks() const { return wardrobeUnlocks_; }
    // The prices of those unlocks' steps.
    int wardrobeSpent() const { return wardrobeSpent_; }
    // The win screen (and any popup after it) has been left since the last win was counted.
    bool betweenLevels() const;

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

    void Think();
    void CountResults();
    bool PlayResultScreens();
    bool VisitWardrobe();
    bool PlayWardrobe();
    engine::GameObject* LotteryTarget();
    void Walk(PlayerController& walker);
    const LevelCache& Level();
    bool SameLevel() const;
    std::vector<Pit> FindPits() const;
    PlayerController* FindWalker();
    bool Safe(const PlayerController& walker, const std::vector<Shoe>& shoes, const std::vector<Pit>& pits,
              bool go, float horizon) const;
    void Tap(engine::GameObject* widget);
    void TapAt(engine::Vector2 point);

    engine::Runtime& rt_;
    LevelCache level_;
    int levelsWon_ = 0;
    int levelsLost_ = 0;
    std::vector<int> payouts_;
    int diamondsEarned_ = 0;
    int diamondsSpent_ = 0;
    int keysCollected_ = 0;
    int lotteriesOpened_ = 0;
    int chestsOpened_ = 0;
    bool winOpen_ = false;
    bool lossOpen_ = false;
    // Frames a result screen has been looked at before its button is pressed.
    int lookFrames_ = 0;
    // Frames to wait for an injected tap or brake to take effect.
    int waitFrames_ = 0;
    // Frames the walker has stood before a pitfall waiting for a safe crossing.
    int waitedFrames_ = 0;
    // Skins owned when the bot first looked; -1 before.
    int skinsAtStart_ = -1;
    // A win since the last look at the wardrobe's red dot.
    bool wardrobeDue_ = false;
    // This visit's unlock has been started.
    bool wardrobeUnlockStarted_ = false;
    int wardrobeUnlocks_ = 0;
    int wardrobeSpent_ = 0;
    bool lotteryOpen_ = false;
    // Chests seen open in this visit of the lottery, and whether its video offer was taken.
    int chestsSeen_ = 0;
    bool videoTaken_ = false;
};

// Boots the run (the game is already registered), lets the bot play until `levels` levels are won or the
// frame budget runs out, and prints one JSON line on standard output:
//   {"levelsWon":..,"levelsLost":..,"CurLevelID":..,"Score":..,"diamondsEarned":..,"diamondsSpent":..,
//    "keysCollected":..,"lotteriesOpened":..,"chestsOpened":..,"skinsUnlocked":..,"frames":..,"seconds":..,
//    "saveErrors":..,"complete":..}
// Returns 0 when the levels were won and every save was written, 1 otherwise (a boot failure, a content
// fault, the budget, a save that failed).
int RunAutoplay(engine::Runtime& rt, int levels);
// The summary line RunAutoplay prints.
std::string AutoplaySummary(engine::Runtime& rt, bool complete);

}  // namespace stompwalk
