#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The two folders the game reads and writes: the packaged content (read-only) and the persistent folder.
class Files {
  public:
    // No file the game reads is anywhere near this; a larger one is refused rather than read into memory.
    static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{16} << 20;
    // Deeper JSON is refused before it is parsed: the parser and the writer both recurse per level.
    static constexpr int kMaxJsonDepth = 64;

    std::filesystem::path assetsRoot;
    std::filesystem::path persistentDataPath;
    // When this run began: temporaries older than this belong to runs that died while writing.
    std::filesystem::file_time_type startedAt = std::filesystem::file_time_type::clock::now();

    // Reads a whole file below the assets root ("Data/Config.json"); nullopt if missing or unreadable.
    std::optional<std::string> ReadAsset(const std::string& relative, std::string* error = nullptr) const;
    std::filesystem::path AssetPath(const std::string& relative) const { return assetsRoot / relative; }
    std::filesystem::path PersistentPath(const std::string& name) const { return persistentDataPath / name; }

    enum class ReadStatus { Ok, Missing, Unreadable };
    // Reads a whole regular file. A symbolic link is followed once (to a regular file, not to another link);
    // anything else (a folder, a FIFO, a device, a link loop, a dangling link) is refused without opening
    // it, as is a file larger than `maxBytes`. `error` names the file and the reason; `status` tells a file
    // that is not there (Missing) from one that is there but cannot be used (Unreadable).
    static std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                               std::string* error = nullptr, ReadStatus* status = nullptr,
                                               std::uintmax_t maxBytes = kMaxFileSize);
    // Whether anything at all stands at `path`, a dangling link included. Never throws.
    static bool Present(const std::filesystem::path& path);
    // `path`, or where its one link points; empty when the link leads to no regular file.
    static std::filesystem::path ResolveOnce(const std::filesystem::path& path, std::string* error = nullptr);

    // Parses JSON text into `out`. False with `error` set when it does not parse, nests deeper than
    // kMaxJsonDepth, holds a number no double can carry (1e400) or names a member of one object twice;
    // `detail` gets the parser's words for where a syntax error is.
    static bool ParseJson(const std::string& text, nlohmann::json& out, std::string* error = nullptr,
                          std::string* detail = nullptr);

    enum class WriteResult { Written, Unchanged, Failed };
    // Writes `bytes` to `path` atomically: a temporary file in the same folder, flushed to disk, then renamed
    // over the target. Identical bytes on disk skip the write. On failure the old file is left whole, the
    // temporary removed, and `error` says why. A target that is a link to a regular file is written through
    // the link, so the link stays.
    static WriteResult WriteAtomic(const std::filesystem::path& path, const std::string& bytes,
                                   std::string* error = nullptr);
    // Why an output the game makes for the player (a screenshot, an export) may not be written at `path`,
    // "" when it may: only a new name or a regular file is replaced. A folder, a link, a device, a FIFO or
    // a socket there is refused, so that nothing is written through it or in its place.
    static std::string RefuseOutputPath(const std::filesystem::path& path);
    // Writes that WriteAtomic reported done but that failed later on their way to lasting storage (in a
    // browser, the copy of the persistent folder to the browser's storage), each logged and taken once.
    // Always none on the desktop, where a write is durable when WriteAtomic returns.
    static std::vector<std::string> TakeLateWriteFailures();
    // Whether the lasting storage fails now: in a browser, its storage is missing, or refused the read at
    // start or the last copy; until a copy gets through again. Never on the desktop.
    static bool LastingStorageFails();
    // Removes the temporaries WriteAtomic leaves when its process is killed mid-write (".<name>.tmp-<n>"),
    // those last changed before `before`, from `dir`. Returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& dir,
                                      std::filesystem::file_time_type before);

    // The assets folder: `explicitRoot`, else $STOMPWALK_ASSETS, else ../share/stompwalk from the
    // executable's folder (an installed game), else "assets" beside the executable or up to three folders
    // above it, else the source tree's.
    static std::filesystem::path FindAssetsRoot(const std::string& explicitRoot, const std::string& argv0);
    // The persistent folder: `explicitDir`, else $STOMPWALK_DATA, else $XDG_DATA_HOME/stompwalk, else
    // ~/.local/share/stompwalk.
    static std::filesystem::path FindDataDir(const std::string& explicitDir);
    // Links every entry of `from` into `to` but those named in `own`. False at the first that fails.
    static bool LinkEntries(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::vector<std::string>& own);
};

// A folder of its owner's own in the temporary folder, made new (never one an earlier run or another user
// left) and removed with it: the links in it are removed, not followed.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& what);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;  // empty when it could not be made
};

}  // namespace engine
