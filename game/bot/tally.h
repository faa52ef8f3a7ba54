#pragma once
#include <vector>

namespace engine {
class Runtime;
}

namespace stompwalk::bot {

// The bot's account of the run: the results it saw open, the win screens' payouts, the lottery's visits
// and chests, and from the bus every change of the balance and every key picked up on the track.
class Tally {
  public:
    explicit Tally(engine::Runtime& rt);
    ~Tally();
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    // What opened since the last look.
    struct Opened {
        bool win = false;
        bool lottery = false;
    };
    // Looks at the screens once a frame.
    Opened Look();

    int levelsWon = 0;
    int levelsLost = 0;
    std::vector<int> payouts;
    int diamondsEarned = 0;
    int diamondsSpent = 0;
    int keysCollected = 0;
    int lotteriesOpened = 0;
    int chestsOpened = 0;
    // Skins gained since the first look.
    int skinsUnlocked() const;

  private:
    static int SkinsOwned();

    engine::Runtime& rt_;
    bool winOpen_ = false;
    bool lossOpen_ = false;
    bool lotteryOpen_ = false;
    // Chests seen open in this visit of the lottery.
    int chestsSeen_ = 0;
    // Skins owned at the first look; -1 before.
    int skinsAtStart_ = -1;
};

}  // namespace stompwalk::bot
