#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/language_manager.h"
#include "engine/input/input.h"

namespace stompwalk {

// A run's recording: what it started from (seed, version, content, save files, language), every input
// event with the Input phase that took it, each frame's time step, and the state's digest every
// kCheckEvery frames. On disk it is JSON lines, written as the run goes (docs/replays.md).
struct ReplayCheck {
    long frame = 0;
    // The whole digest: the bodies, the records and the level's score.
    std::uint64_t state = 0;
    int levelScore = 0;
    // One hash per body, in the order of the tree.
    std::vector<std::uint32_t> bodies;
    // The records as they stand; a file holds them only where they changed since the check before, and
    // the reader fills in the rest.
    nlohmann::json records;
};

struct Replay {
    // Bumped whenever a line's meaning changes; another number is refused.
    static constexpr int kFormat = 1;
    static constexpr long kCheckEvery = 60;
    // The last run's file stops growing here; a file read is held to the same.
    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{16} << 20;

    struct Input {
        long phase = 0;
        engine::Input::Event event;
    };
    // From `frame` on, each frame steps `dt` seconds.
    struct Step {
        long frame = 0;
        float dt = 0.0f;
    };

    std::string version;
    std::string content;
    std::uint64_t seed = 1;
    LanguageChoice language;
    // The save files of the data folder as the run found them, by name.
    std::map<std::string, std::string> saves;
    // By phase; events of one phase in the order they were queued.
    std::vector<Input> inputs;
    std::vector<Step> steps;
    std::vector<ReplayCheck> checks;
    // Frames the run played: the end line's count, else (a run cut short) the frames its lines reach.
    long frames = 0;
    // The run closed its recording; a crash or the size cap leaves it open.
    bool ended = false;
    // The recording run's summary line, from its end line.
    std::string summary;
};

// The save files a recording carries and a replay writes back: the game's three records.
const std::vector<std::string>& ReplaySaveNames();
// An FNV-1a digest of every content file, names and bytes, in name order: 16 hex digits.
std::string ContentDigest(const std::filesystem::path& assetsRoot);

// Parses a recording. A last line cut short (a run that died while writing it) is dropped; any other fault
// is refused with "line N: what".
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
// Reads `path` (a regular file within kMaxBytes) and parses it; `error` names the file.
bool LoadReplay(const std::filesystem::path& path, Replay& out, std::string& error);

// The lines of a file, each with its line break.
std::string ReplayHeaderLine(const Replay& header);
std::string ReplayInputLine(long phase, const engine::Input::Event& e);
std::string ReplayStepLine(long frame, float dt);
// `previous` is the check before (null for the first), against which unchanged bodies are runs; the check's
// records are written as they are (the caller leaves out those that did not change).
std::string ReplayCheckLine(const ReplayCheck& check, const ReplayCheck* previous);
std::string ReplayEndLine(long frames, const std::string& summary);

// "Right", "PadSouth": the key's name in a recording; nullopt for a name no key has.
const char* KeyName(engine::Key key);
std::optional<engine::Key> KeyFromName(const std::string& name);

}  // namespace stompwalk
