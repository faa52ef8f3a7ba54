/*
 * Records a run as lines of text in a file and plays such a recording back, comparing digests of
 * the game state to find the first frame that differs. StepFrame ties both halves to the game: the
 * player supplies the time step and input before a frame, the recorder notes them, and both look
 * at the state after it. The recorder buffers its lines and writes them out at checks; once it
 * fails, its descriptor is -1 and the game runs on unrecorded.
 */
#include "game/replay.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/content_fault.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"
#include "game/state_hash.h"

namespace stompwalk {

// ---- Recording ----

ReplayRecorder::~ReplayRecorder() {
    if (fd_ >= 0) {
        Flush();
        // Flush can fail and close the file itself through Stop, so the descriptor is tested again
        // to avoid closing it twice. No end line is written here; only Finish does that.
        if (fd_ >= 0) ::close(fd_);
    }
}

bool ReplayRecorder::Start(const std::filesystem::path& path, const LanguageChoice& language,
                           std::string& error) {
    if (const std::string why = engine::Files::RefuseOutputPath(path); !why.empty()) {
        error = path.string() + ": " + why;
        return false;
    }
    // The one file it names, never what a link there would lead to.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    Replay header;
    header.version = STOMPWALK_VERSION;
    header.content = ContentDigest(rt_.files.assetsRoot);
    header.seed = rt_.options.seed;
    header.language = language;
    for (const std::string& name : ReplaySaveNames())
        if (auto bytes = engine::Files::ReadFile(rt_.files.PersistentPath(name))) header.saves[name] = *bytes;
    Add(ReplayHeaderLine(header));
    Flush();
    rt_.Get<engine::Input>().queued = [this](long phase, const engine::Input::Event& e) {
        if (fd_ >= 0) Add(ReplayInputLine(phase, e));
    };
    // Add and Flush report failure only by way of Stop, which sets fd_ to -1, so this also returns
    // false when the header could not be written. The reason is then in failure_.
    return fd_ >= 0;
}

void ReplayRecorder::BeforeFrame(float dt) {
    // A step is written only when dt changes: 600 frames at the same dt make one line. The
    // comparison is exact because playback has to run on the very same value.
    if (fd_ < 0 || dt == lastDt_) return;
    lastDt_ = dt;
    Add(ReplayStepLine(rt_.time.frameCount, dt));
}

void ReplayRecorder::AfterFrame() {
    if (fd_ < 0 || rt_.time.frameCount % Replay::kCheckEvery != 0) return;
    ReplayCheck check = DigestState(rt_, nullptr, false);
    // Only the records that changed since the last one written.
    nlohmann::json changed = nlohmann::json::object();
    // writtenRecords_ keeps the latest written value of each record across checks, while
    // lastCheck_ ends up with only those that changed in its own check. Comparing with lastCheck_
    // instead would write a record again after a check in which it stayed the same.
    for (auto& [name, record] : check.records.items())
        if (!writtenRecords_.contains(name) || writtenRecords_[name] != record) {
            writtenRecords_[name] = record;
            changed[name] = record;
        }
    check.records = std::move(changed);
    Add(ReplayCheckLine(check, checked_ ? &lastCheck_ : nullptr));
    lastCheck_ = std::move(check);
    checked_ = true;
    Flush();
}

void ReplayRecorder::Finish(const std::string& summary) {
    if (fd_ < 0) return;
    Add(ReplayEndLine(rt_.time.frameCount, summary));
    Flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    rt_.Get<engine::Input>().queued = nullptr;
}

void ReplayRecorder::Add(const std::string& line) {
    // The end line is a few hundred bytes; room for it is kept.
    if (written_ + pending_.size() + line.size() + 1024 > maxBytes) {
        Stop("the recording reached its cap of " + std::to_string(maxBytes) + " bytes");
        return;
    }
    pending_ += line;
}

void ReplayRecorder::Flush() {
    if (fd_ < 0 || pending_.empty()) return;
    struct statvfs fs {};
    // With 10000 free blocks of 4096 bytes there are 40960000 bytes, about 39 MiB, so recording
    // stops. The cast comes before the multiplication so that it is done in the wide type. If the
    // free space cannot be read, the write is tried anyway.
    if (::fstatvfs(fd_, &fs) == 0 && std::uintmax_t(fs.f_bavail) * fs.f_frsize < kMinFreeBytes) {
        Stop("less than 64 MiB free on its disk, which the saves need");
        return;
    }
    size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the buffer, hence the loop. A result of 0 sets no errno
        // and would repeat forever, so it is treated as a full disk.
        if (n <= 0) {
            Stop(std::strerror(n < 0 ? errno : ENOSPC));
            return;
        }
        done += static_cast<size_t>(n);
    }
    written_ += done;
    pending_.clear();
}

void ReplayRecorder::Stop(const std::string& why) {
    // The first reason stands: a later call finds the file closed and leaves failure_ as it is.
    if (fd_ < 0) return;
    failure_ = why;
    engine::Log::Warning("replay " + path_.string() + ": " + why + "; the rest of the run is not recorded");
    ::close(fd_);
    fd_ = -1;
    pending_.clear();
    // The input layer's hook stays (this may run inside it); it writes nothing from now on.
}

// ---- Playing back ----

void ReplayPlayer::Load(Replay replay) {
    replay_ = std::move(replay);
    loaded_ = true;
    nextInput_ = nextStep_ = nextCheck_ = 0;
    dt_ = 0.0f;
    checksMatched_ = 0;
    mismatchFrame_ = -1;
    mismatch_.clear();
}

bool ReplayPlayer::done() const {
    // With nothing loaded this is true, so a loop that waits for it does not run at all.
    return !loaded_ || rt_.time.frameCount >= replay_.frames;
}

float ReplayPlayer::BeforeFrame() {
    const long frame = rt_.time.frameCount;
    // A step holds until the next one: with steps of 1/60 at frame 0 and 1/30 at frame 300, frames
    // 0 to 299 get 1/60 and later ones 1/30.
    while (nextStep_ < replay_.steps.size() && replay_.steps[nextStep_].frame <= frame)
        dt_ = replay_.steps[nextStep_++].dt;
    engine::Input& input = rt_.Get<engine::Input>();
    const long phase = input.phases();
    // Events of a phase already gone by are dropped, not injected late; those of the current phase
    // go in below in their recorded order.
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].phase < phase)
        ++nextInput_;
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].phase == phase)
        input.Inject(replay_.inputs[nextInput_++].event);
    return dt_;
}

void ReplayPlayer::AfterFrame() {
    const long frame = rt_.time.frameCount;
    while (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame < frame)
        ++nextCheck_;
    if (nextCheck_ >= replay_.checks.size() || replay_.checks[nextCheck_].frame != frame) return;
    const ReplayCheck& recorded = replay_.checks[nextCheck_++];
    // Only the first difference is kept, since the states after it are likely to differ as a
    // result of it.
    if (mismatchFrame_ >= 0) return;
    std::vector<std::string> names;
    const ReplayCheck now = DigestState(rt_, &names);
    const std::string what = FirstDifference(recorded, now, names);
    if (what.empty()) {
        ++checksMatched_;
        return;
    }
    mismatchFrame_ = frame;
    mismatch_ = what;
}

std::string ReplayPlayer::Verdict() const {
    if (mismatchFrame_ >= 0)
        return "frame " + std::to_string(mismatchFrame_) + " differs first: " + mismatch_ + " (" +
               std::to_string(checksMatched_) + " checks matched before it)";
    std::string out = "every state hash matched (" + std::to_string(checksMatched_) + " checks, " +
                      std::to_string(rt_.time.frameCount) + " frames)";
    if (!replay_.ended) out += "; the recording was cut short there, its run never closed it";
    return out;
}

void StepFrame(engine::Runtime& rt, float dt) {
    ReplayPlayer* player = rt.Find<ReplayPlayer>();
    // The player goes first because it replaces dt: the recorder must note the step the frame
    // really runs with, not the one the caller passed.
    if (player && player->loaded()) dt = player->BeforeFrame();
    ReplayRecorder* recorder = rt.Find<ReplayRecorder>();
    if (recorder) recorder->BeforeFrame(dt);
    rt.Frame(dt);
    if (recorder) recorder->AfterFrame();
    if (player && player->loaded()) player->AfterFrame();
}

const char* GameVersion() {
    return STOMPWALK_VERSION;
}

std::string ReplayRefusal(const Replay& replay, const std::filesystem::path& assetsRoot) {
    if (replay.version != STOMPWALK_VERSION)
        return std::string("it was recorded by stompwalk ") + replay.version + ", and this is stompwalk " +
               STOMPWALK_VERSION + ": it plays only on the version that made it";
    if (replay.content != ContentDigest(assetsRoot))
        return "it was recorded with other content than " + assetsRoot.string() + " holds (its digest " +
               replay.content + ", here " + ContentDigest(assetsRoot) + ")";
    // Playback starts with a dt of 0, so a first step at frame 5 would run frames 0 to 4 with no
    // time passing. A recording with no steps at all is let through.
    if (!replay.steps.empty() && replay.steps.front().frame != 0)
        return "it has no time step for its first frame";
    return "";
}

bool WriteReplaySaves(const Replay& replay, const std::filesystem::path& dir, std::string& error) {
    // Every name is looked for before anything is written, so a refusal leaves the folder as it
    // was.
    for (const std::string& name : ReplaySaveNames())
        if (engine::Files::Present(dir / name)) {
            error = (dir / name).string() + " is there already: a replay plays in a folder of its own";
            return false;
        }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& [name, bytes] : replay.saves)
        if (engine::Files::WriteAtomic(dir / name, bytes, &error) == engine::Files::WriteResult::Failed)
            return false;
    return true;
}

int ReportReplay(engine::Runtime& rt) {
    ReplayPlayer& player = rt.Get<ReplayPlayer>();
    std::printf("%s\n", AutoplaySummary(rt, player.done() && player.replay().ended).c_str());
    std::printf("replay: %s\n", player.Verdict().c_str());
    std::fflush(stdout);
    // Success needs both: a replay that stopped early returns 1 even if its checks matched so far.
    // A recording without an end line can still return 0, and the verdict then mentions it.
    return player.matched() && player.done() ? 0 : 1;
}

int RunReplay(engine::Runtime& rt) {
    ReplayPlayer& player = rt.Get<ReplayPlayer>();
    // The bot only counts what the recording plays (its summary line); it never plays itself.
    Autoplay& bot = rt.Get<Autoplay>();
    bot.watchOnly = true;
    if (!rt.Boot() || ReportStopped(rt)) return 1;
    while (!player.done()) {
        // The 0 is only a placeholder: the loop runs only with a recording loaded, and its dt
        // takes over in StepFrame.
        StepFrame(rt, 0.0f);
        if (ReportStopped(rt)) break;
        if (rt.Get<engine::Application>().quitting()) break;
    }
    return ReportReplay(rt);
}

}  // namespace stompwalk
