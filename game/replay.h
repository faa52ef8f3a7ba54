#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/runtime.h"
#include "game/replay_file.h"

namespace stompwalk {

// The window's last run, kept in the data folder for a bug report.
inline constexpr const char* kLastRunReplay = "last-run.replay";

// Records the run it lives in: set up before the boot (which reads the save files it carries), it takes
// every input event as the input layer queues it, each frame's time step, and the state's digest every
// Replay::kCheckEvery frames. Lines are written out at each check, so that a run that dies loses a second
// at most; past Replay::kMaxBytes, a failed write, or less free space than the saves need, the recording
// stops (logged) and the game plays on.
class ReplayRecorder : public engine::RuntimeService {
  public:
    // Below this much free space on the recording's disk nothing more is written: the saves need it.
    static constexpr std::uintmax_t kMinFreeBytes = std::uintmax_t{64} << 20;

    explicit ReplayRecorder(engine::Runtime& rt) : rt_(rt) {}
    ~ReplayRecorder() override;

    // Makes `path` new (a regular file there is replaced; a link, folder or device is refused) and writes
    // the header: seed, version, content, the data folder's save files, `language`.
    bool Start(const std::filesystem::path& path, const LanguageChoice& language, std::string& error);
    void BeforeFrame(float dt);
    void AfterFrame();
    // Writes the end line with the run's summary and closes the file.
    void Finish(const std::string& summary);
    bool recording() const { return fd_ >= 0; }
    // Why the recording stopped before its end, "" when it did not.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& path() const { return path_; }
    // For tests: the budget in bytes, Replay::kMaxBytes unless set lower.
    std::uintmax_t maxBytes = Replay::kMaxBytes;

  private:
    void Add(const std::string& line);
    void Flush();
    void Stop(const std::string& why);

    engine::Runtime& rt_;
    std::filesystem::path path_;
    int fd_ = -1;
    std::string pending_;
    std::uintmax_t written_ = 0;
    float lastDt_ = -1.0f;
    ReplayCheck lastCheck_;
    nlohmann::json writtenRecords_ = nlohmann::json::object();
    bool checked_ = false;
    std::string failure_;
};

// Plays a recording back through the input layer: before each frame it queues the events the recorded
// run's input layer took in that frame (as the window would) and hands out the frame's recorded time step;
// after it, it compares the state with the recorded check of that frame. The first check that differs is
// kept; the run plays on to the end.
class ReplayPlayer : public engine::RuntimeService {
  public:
    explicit ReplayPlayer(engine::Runtime& rt) : rt_(rt) {}

    void Load(Replay replay);
    bool loaded() const { return loaded_; }
    bool done() const;
    // Queues this frame's events; the frame's time step.
    float BeforeFrame();
    void AfterFrame();
    bool matched() const { return mismatchFrame_ < 0; }
    long mismatchFrame() const { return mismatchFrame_; }
    const std::string& mismatch() const { return mismatch_; }
    int checksMatched() const { return checksMatched_; }
    const Replay& replay() const { return replay_; }
    // "every state hash matched (N checks, F frames)" or "frame F differs first: what".
    std::string Verdict() const;

  private:
    engine::Runtime& rt_;
    Replay replay_;
    bool loaded_ = false;
    size_t nextInput_ = 0;
    size_t nextStep_ = 0;
    size_t nextCheck_ = 0;
    float dt_ = 0.0f;
    int checksMatched_ = 0;
    long mismatchFrame_ = -1;
    std::string mismatch_;
};

// One frame of `dt` seconds (a replay's own step when one plays), with the recording's work around it.
void StepFrame(engine::Runtime& rt, float dt);

// The game's version, which a recording names.
const char* GameVersion();
// Why `replay` cannot play with this build and content ("" when it can): another version, other content.
std::string ReplayRefusal(const Replay& replay, const std::filesystem::path& assetsRoot);
// Writes the recording's save files into `dir`, which must hold none of the game's save files yet.
bool WriteReplaySaves(const Replay& replay, const std::filesystem::path& dir, std::string& error);

// Boots the run (a ReplayPlayer loaded, its saves in the data folder), plays every recorded frame without a
// window, prints the bot's summary line and the verdict. 0 when every check matched, 1 otherwise.
int RunReplay(engine::Runtime& rt);
// The replay's last lines: the summary line and "replay: ..." on standard output; the exit status.
int ReportReplay(engine::Runtime& rt);

}  // namespace stompwalk
