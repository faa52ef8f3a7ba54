#pragma once
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "game/bot/pitfall_walk.h"
#include "game/bot/result_screens.h"
#include "game/bot/tally.h"
#include "game/bot/wardrobe_visit.h"

namespace stompwalk {

// The autoplay bot: plays the game through the input layer a player uses, one job a part (game/bot/). Each
// frame, after everything else has run, it looks at the game (which panel is open, where the walker and its
// shoes are, when each pitfall's trapdoor is open) and injects the next frame's input: drags to walk, a tap
// to stop short of a pitfall whose trapdoor would catch a planted shoe, and taps on the buttons a player who
// declines the result screens' videos presses ("No, thanks", "RETRY"); at the lottery it opens chests while
// keys last, watches the "GET+3" video once a visit, and closes. Back on the main menu after a win with the
// wardrobe's red dot lit, it opens the wardrobe, starts one random unlock it can pay for and closes the
// wardrobe once the unlock is over.
class Autoplay : public engine::RuntimeService {
  public:
    explicit Autoplay(engine::Runtime& rt);

    void OnPhase(engine::FramePhase phase) override;

    bool enabled = true;
    // True: the bot counts what it sees (for the summary line) and plays nothing; a replay plays.
    bool watchOnly = false;
    // False: the bot walks the levels but leaves the result screens to someone else.
    bool leaveResultScreens = true;
    int levelsWon() const { return tally_.levelsWon; }
    int levelsLost() const { return tally_.levelsLost; }
    // The payout each win screen showed ("+N"), in order.
    const std::vector<int>& payouts() const { return tally_.payouts; }
    // Over the run: every diamond the balance gained and lost, the keys picked up on the track, the
    // lottery's visits and its chests opened.
    int diamondsEarned() const { return tally_.diamondsEarned; }
    int diamondsSpent() const { return tally_.diamondsSpent; }
    int keysCollected() const { return tally_.keysCollected; }
    int lotteriesOpened() const { return tally_.lotteriesOpened; }
    int chestsOpened() const { return tally_.chestsOpened; }
    // Skins of every kind the player has gained since the bot first looked: by unlock, lottery or gift.
    int skinsUnlocked() const { return tally_.skinsUnlocked(); }
    // Random unlocks the bot has started in the wardrobe.
    int wardrobeUnlocks() const { return wardrobe_.unlocks; }
    // The prices of those unlocks' steps.
    int wardrobeSpent() const { return wardrobe_.spent; }
    // The win screen (and any popup after it) has been left since the last win was counted.
    bool betweenLevels() const;

  private:
    void Think();

    engine::Runtime& rt_;
    bot::Tally tally_;
    bot::ResultScreens screens_;
    bot::WardrobeVisit wardrobe_;
    bot::PitfallWalk walk_;
    // Frames to wait for an injected tap or brake to take effect.
    int waitFrames_ = 0;
};

// Boots the run (the game is already registered), lets the bot play until `levels` levels are won or the
// frame budget runs out, and prints one JSON line on standard output:
//   {"levelsWon":..,"levelsLost":..,"CurLevelID":..,"Score":..,"diamondsEarned":..,"diamondsSpent":..,
//    "keysCollected":..,"lotteriesOpened":..,"chestsOpened":..,"skinsUnlocked":..,"frames":..,"seconds":..,
//    "saveErrors":..,"complete":..}
// Returns 0 when the levels were won and every save was written, 1 otherwise (a boot failure, a content
// fault, the budget, a save that failed).
int RunAutoplay(engine::Runtime& rt, int levels);
// The frames RunAutoplay allows for `levels` levels, the start included.
long AutoplayFrameBudget(int levels);
// The summary line RunAutoplay prints.
std::string AutoplaySummary(engine::Runtime& rt, bool complete);

}  // namespace stompwalk
