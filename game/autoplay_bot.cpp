/*
 * Plays the game by itself and reports the run as one line of JSON. At the end of a frame the
 * tally looks at the game first, then the result screens, the wardrobe and the walk are offered
 * the frame in that order, and the first to take it ends the turn. They share one wait count,
 * which holds back the next turn until an injected gesture has had its effect. The run loop steps
 * frames until enough levels are won and the screens after the win are gone, the budget is spent
 * or a content fault stops the game.
 */
#include "game/autoplay_bot.h"

#include <algorithm>
#include <cstdio>

#include "core/content_fault.h"
#include "core/game_manager.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/bot/panels.h"
#include "game/replay.h"
#include "gameplay/player_controller.h"

namespace stompwalk {
namespace {

// Frames of play allowed per level asked for, on top of the start.
constexpr long kFramesPerLevel = 30L * 180L;
constexpr long kStartFrames = 2000;

}  // namespace

Autoplay::Autoplay(engine::Runtime& rt) : rt_(rt), tally_(rt), screens_(rt), wardrobe_(rt), walk_(rt) {}

void Autoplay::OnPhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::EndOfFrame || !enabled) return;
    if (!GameManager::TryInstance()) return;
    Think();
}

bool Autoplay::betweenLevels() const {
    return !bot::IsOpen(UIPanelType::Win) && !bot::IsOpen(UIPanelType::NewSkin) &&
           !bot::IsOpen(UIPanelType::Lottery);
}

void Autoplay::Think() {
    // The tally looks before the early returns below, so wins and lottery visits are noticed even
    // while the bot waits or only watches.
    const bot::Tally::Opened opened = tally_.Look();
    if (opened.win) wardrobe_.Due();
    if (opened.lottery) screens_.NewLotteryVisit();
    if (watchOnly) return;
    // A part that sets this to 3 is followed by three turns that only count down; the fourth can
    // act again.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (rt_.Get<engine::Input>().hasPendingInput()) return;
    if (screens_.Play(leaveResultScreens, waitFrames_)) return;
    if (wardrobe_.Play(waitFrames_)) return;
    PlayerController* walker = walk_.FindWalker();
    if (!walker || !walker->CanInput || !walker->canMove) return;
    walk_.Walk(*walker, waitFrames_);
}

std::string AutoplaySummary(engine::Runtime& rt, bool complete) {
    int won = 0;
    int lost = 0;
    // Without a bot in the runtime the counts stay 0, so the line has the same fields either way.
    if (Autoplay* bot = rt.Find<Autoplay>()) {
        won = bot->levelsWon();
        lost = bot->levelsLost();
    }
    int level = 0;
    int score = 0;
    const int saveErrors = SaveErrors(rt);
    if (GameManager* gm = GameManager::TryInstance()) {
        level = gm->Player.CurLevelID;
        score = gm->Player.Score;
    }
    Autoplay* bot = rt.Find<Autoplay>();
    const int earned = bot ? bot->diamondsEarned() : 0;
    const int spent = bot ? bot->diamondsSpent() : 0;
    const int keys = bot ? bot->keysCollected() : 0;
    const int lotteries = bot ? bot->lotteriesOpened() : 0;
    const int chests = bot ? bot->chestsOpened() : 0;
    const int skins = bot ? bot->skinsUnlocked() : 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"levelsWon\":%d,\"levelsLost\":%d,\"CurLevelID\":%d,\"Score\":%d,\"diamondsEarned\":%d,"
                  "\"diamondsSpent\":%d,\"keysCollected\":%d,\"lotteriesOpened\":%d,\"chestsOpened\":%d,"
                  "\"skinsUnlocked\":%d,\"frames\":%ld,\"seconds\":%.3f,\"saveErrors\":%d,\"complete\":%s}",
                  won, lost, level, score, earned, spent, keys, lotteries, chests, skins, rt.time.frameCount,
                  rt.time.time, saveErrors, complete ? "true" : "false");
    return line;
}

long AutoplayFrameBudget(int levels) {
    // Three levels get 2000 + 3 * 5400 = 18200 frames; a negative count is taken as 0 and still
    // gets the 2000.
    return kStartFrames + kFramesPerLevel * std::max(levels, 0);
}

int RunAutoplay(engine::Runtime& rt, int levels) {
    bool complete = false;
    if (rt.Boot() && !GameStopped(rt)) {
        Autoplay& bot = rt.Get<Autoplay>();
        const long budget = AutoplayFrameBudget(levels);
        for (long frame = 0; frame < budget; ++frame) {
            // Reaching the win count is not enough: stepping goes on until the win screen and its
            // popups are closed.
            if (bot.levelsWon() >= levels && bot.betweenLevels()) {
                complete = true;
                break;
            }
            const int fps = rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60;
            StepFrame(rt, 1.0f / static_cast<float>(fps));
            if (GameStopped(rt)) break;
        }
    }
    // A failed boot or a stopped game comes here too, with `complete` still false.
    const std::string summary = AutoplaySummary(rt, complete);
    if (ReplayRecorder* recorder = rt.Find<ReplayRecorder>()) recorder->Finish(summary);
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    // A run whose progress was not saved did not do its job, however far the bot got.
    return complete && SaveErrors(rt) == 0 ? 0 : 1;
}

}  // namespace stompwalk
