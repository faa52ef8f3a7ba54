// A level recorded while the bot plays it from a saved game, then played back in a fresh folder through the
// input layer: every check matches, one input a frame late shows where the runs part, and a recording cut
// short by its cap still plays as far as it goes.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "engine/core/files.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"
#include "game/replay.h"
#include "game/replay_file.h"
#include "tests/support/headless.h"

namespace stompwalk {
namespace {

constexpr std::uint64_t kSeed = 5;

// Records one level won by the bot, starting from a save at level 2 with 50 diamonds.
bool Record(const std::filesystem::path& path, std::uintmax_t maxBytes = Replay::kMaxBytes,
            std::string* failure = nullptr) {
    engine::test::Headless h(kSeed);
    h.rt().log.muted = true;
    auto text = engine::Files::ReadFile(engine::test::Headless::AssetsRoot() / "Data/PlayerData.json");
    nlohmann::json player = nlohmann::json::parse(text.value_or("{}"));
    player["CurLevelID"] = 2;
    player["Score"] = 50;
    engine::Files::WriteAtomic(h.dataDir() / GameManager::kPlayerFile,
                               nlohmann::json{{GameManager::kPlayerKey, player}}.dump());
    RegisterGame(h.rt());
    ReplayRecorder& recorder = h.rt().Get<ReplayRecorder>();
    recorder.maxBytes = maxBytes;
    std::string error;
    if (!recorder.Start(path, {}, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    const bool won = RunAutoplay(h.rt(), 1) == 0;
    if (failure) *failure = recorder.failure();
    return won;
}

struct Played {
    int status = -1;
    bool matched = false;
    long mismatchFrame = -1;
    std::string mismatch;
    int checksMatched = 0;
    int levelsWon = 0;
    std::string summary;
    std::string verdict;
};

// Plays `replay` in a fresh folder, as `stompwalk --replay FILE --headless` does.
Played Play(Replay replay) {
    engine::test::Headless h(replay.seed);
    h.rt().log.muted = true;
    std::string error;
    EXPECT_TRUE(WriteReplaySaves(replay, h.dataDir(), error)) << error;
    RegisterGame(h.rt());
    h.rt().Get<LanguageChoice>() = replay.language;
    ReplayPlayer& player = h.rt().Get<ReplayPlayer>();
    player.Load(std::move(replay));
    Played out;
    out.status = RunReplay(h.rt());
    out.matched = player.matched();
    out.mismatchFrame = player.mismatchFrame();
    out.mismatch = player.mismatch();
    out.checksMatched = player.checksMatched();
    out.levelsWon = h.rt().Get<Autoplay>().levelsWon();
    out.summary = AutoplaySummary(h.rt(), true);
    out.verdict = player.Verdict();
    return out;
}

class ReplayScenario : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new engine::test::ScratchDir("replay-scenario");
        ASSERT_TRUE(Record(dir_->path() / "level.replay"));
        std::string error;
        ASSERT_TRUE(LoadReplay(dir_->path() / "level.replay", *(recorded_ = new Replay), error)) << error;
    }
    static void TearDownTestSuite() {
        delete recorded_;
        delete dir_;
    }
    static engine::test::ScratchDir* dir_;
    static Replay* recorded_;
};
engine::test::ScratchDir* ReplayScenario::dir_ = nullptr;
Replay* ReplayScenario::recorded_ = nullptr;

TEST_F(ReplayScenario, ARecordedLevelReplaysWithEveryHashMatching) {
    const Replay& r = *recorded_;
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.seed, kSeed);
    EXPECT_TRUE(r.saves.count(GameManager::kPlayerFile));
    EXPECT_FALSE(r.inputs.empty());
    ASSERT_GT(r.checks.size(), 10u);
    EXPECT_EQ(ReplayRefusal(r, engine::test::Headless::AssetsRoot()), "");

    const Played p = Play(r);
    EXPECT_EQ(p.status, 0) << p.verdict;
    EXPECT_TRUE(p.matched) << p.verdict;
    EXPECT_EQ(p.checksMatched, static_cast<int>(r.checks.size()));
    // Nothing played but the recording: the watching bot saw the level won, and the run ends as it did.
    EXPECT_EQ(p.levelsWon, 1);
    EXPECT_EQ(p.summary, r.summary);
    EXPECT_NE(r.summary.find("\"Score\":"), std::string::npos);
}

TEST_F(ReplayScenario, OneInputAFrameLateReportsTheFirstCheckAfterIt) {
    Replay r = *recorded_;
    // The first touch of the walk, well into the level.
    auto it = std::find_if(r.inputs.begin(), r.inputs.end(), [](const Replay::Input& in) {
        return in.phase > 60 && in.event.type == engine::Input::EventType::Down;
    });
    ASSERT_NE(it, r.inputs.end());
    const long moved = ++it->phase;
    std::stable_sort(r.inputs.begin(), r.inputs.end(),
                     [](const Replay::Input& a, const Replay::Input& b) { return a.phase < b.phase; });
    // Phase p is taken by frame p + 1; the state first differs after that frame.
    long firstAfter = -1;
    int before = 0;
    for (const ReplayCheck& c : r.checks) {
        if (c.frame >= moved + 1) {
            firstAfter = c.frame;
            break;
        }
        ++before;
    }
    ASSERT_GT(firstAfter, 0);

    const Played p = Play(std::move(r));
    EXPECT_EQ(p.status, 1);
    EXPECT_FALSE(p.matched);
    EXPECT_EQ(p.mismatchFrame, firstAfter) << p.verdict;
    EXPECT_EQ(p.checksMatched, before);
    EXPECT_FALSE(p.mismatch.empty());
    EXPECT_NE(p.verdict.find("frame " + std::to_string(firstAfter) + " differs first: "), std::string::npos)
        << p.verdict;
}

TEST_F(ReplayScenario, AnEditedRecordIsNamedWithItsField) {
    Replay r = *recorded_;
    ReplayCheck& c = r.checks[r.checks.size() / 2];
    c.records[GameManager::kPlayerKey]["Score"] = c.records[GameManager::kPlayerKey]["Score"].get<int>() + 7;
    c.state ^= 1;
    const Played p = Play(std::move(r));
    EXPECT_EQ(p.mismatchFrame, recorded_->checks[recorded_->checks.size() / 2].frame);
    EXPECT_NE(p.mismatch.find("record User: Score is "), std::string::npos) << p.mismatch;
}

TEST(ReplayCap, ARecordingPastItsCapStopsThereTheGamePlaysOnAndTheCutFilePlaysAsFarAsItGoes) {
    engine::test::ScratchDir dir("replay-cap-run");
    std::string failure;
    ASSERT_TRUE(Record(dir.path() / "cut.replay", 8 << 10, &failure));
    EXPECT_NE(failure.find("cap"), std::string::npos) << failure;
    Replay r;
    std::string error;
    ASSERT_TRUE(LoadReplay(dir.path() / "cut.replay", r, error)) << error;
    EXPECT_FALSE(r.ended);
    EXPECT_LE(std::filesystem::file_size(dir.path() / "cut.replay"), std::uintmax_t{8} << 10);
    ASSERT_FALSE(r.checks.empty());
    const Played p = Play(r);
    EXPECT_TRUE(p.matched) << p.verdict;
    EXPECT_NE(p.verdict.find("cut short"), std::string::npos) << p.verdict;
}

}  // namespace
}  // namespace stompwalk
