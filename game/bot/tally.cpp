/*
 * Counts a run by two routes. Listeners on the event bus add up diamonds and keys as they change,
 * while Look, called once a frame, compares the open panels with what the previous call saw and
 * counts only the change from closed to open. The remembered flags and chestsSeen_ make that work,
 * so a panel that opens and closes between two looks goes uncounted.
 */
#include "game/bot/tally.h"

#include <charconv>
#include <string>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/tools.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/bot/panels.h"
#include "ui/win_panel.h"
#include "wardrobe/lottery_item.h"

namespace stompwalk::bot {
namespace {

// from_chars takes no leading plus, so it is skipped: "+120" gives 120. Text without a number at
// its start, or with one too large for int, leaves 0.
int Payout(const std::string& text) {
    const char* begin = text.data() + (text.rfind('+', 0) == 0 ? 1 : 0);
    int value = 0;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

}  // namespace

Tally::Tally(engine::Runtime& rt) : rt_(rt) {
    // The balance changes only through the bus, so its raises are the whole account of the run.
    GameEventManager& bus = rt_.Get<GameEventManager>();
    bus.AddListener(EventID::UpdateScore, {this, "onUpdateScore", [this](const EventInfo& e) {
                                               if (!e.HasValue()) return;
                                               // Widened to 64 bits so that negating the lowest
                                               // 32-bit value cannot overflow; a change of -30 adds
                                               // 30 to diamondsSpent.
                                               const std::int64_t change = e.As<std::int32_t>();
                                               int& sum = change > 0 ? diamondsEarned : diamondsSpent;
                                               sum = Tools::SaturatedAdd(sum, change > 0 ? change : -change);
                                           }});
    bus.AddListener(EventID::UpdateKayItem, {this, "onUpdateKayItem", [this](const EventInfo& e) {
                                                 if (e.HasValue())
                                                     keysCollected = Tools::SaturatedAdd(
                                                         keysCollected, e.As<std::int32_t>());
                                             }});
}

Tally::~Tally() {
    // The bus is older than the bot, so it is still there while the runtime takes the bot down.
    if (GameEventManager* bus = rt_.Find<GameEventManager>()) {
        // Owner and name repeat those given in the constructor; the callbacks capture this and
        // must not outlive it.
        bus->RemoveListener(EventID::UpdateScore, {this, "onUpdateScore", nullptr});
        bus->RemoveListener(EventID::UpdateKayItem, {this, "onUpdateKayItem", nullptr});
    }
}

int Tally::SkinsOwned() {
    const PlayerData& p = GameManager::Instance().Player;
    return static_cast<int>(p.ShoeBag.size() + p.FootBag.size() + p.LineBag.size());
}

// 0 until the first Look has set the start count, and 0 without a GameManager, which SkinsOwned
// needs.
int Tally::skinsUnlocked() const {
    if (!GameManager::TryInstance() || skinsAtStart_ < 0) return 0;
    return SkinsOwned() - skinsAtStart_;
}

Tally::Opened Tally::Look() {
    if (skinsAtStart_ < 0) skinsAtStart_ = SkinsOwned();
    Opened opened;
    const bool win = IsOpen(UIPanelType::Win);
    if (win && !winOpen_) {
        opened.win = true;
        ++levelsWon;
        auto* panel = static_cast<WinPanel*>(UIManager::Instance().FindPanel(UIPanelType::Win));
        // A counted win adds one entry even when there is no text to read, so payouts keeps step
        // with levelsWon.
        payouts.push_back(panel && panel->txtTips2 ? Payout(panel->txtTips2->text) : 0);
    }
    winOpen_ = win;
    const bool loss = IsOpen(UIPanelType::Loss);
    if (loss && !lossOpen_) ++levelsLost;
    lossOpen_ = loss;
    const bool lottery = IsOpen(UIPanelType::Lottery);
    if (lottery && !lotteryOpen_) {
        opened.lottery = true;
        ++lotteriesOpened;
        chestsSeen_ = 0;
    }
    lotteryOpen_ = lottery;
    if (lottery) {
        int open = 0;
        for (LotteryItem* chest : UIManager::Instance()
                                      .FindPanel(UIPanelType::Lottery)
                                      ->gameObject->GetComponentsInChildren<LotteryItem>(false))
            open += chest->isOpened ? 1 : 0;
        // Adds only the growth: 1 seen before and 3 open now adds 2.
        if (open > chestsSeen_) chestsOpened += open - chestsSeen_;
        chestsSeen_ = open;
    }
    return opened;
}

}  // namespace stompwalk::bot
