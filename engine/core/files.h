#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The two folders the game reads and writes: the packaged content (read-only) and the persistent folder.
class Files {
  public:
    std::filesystem::path assetsRoot;
    std::filesystem::path persistentDataPath;

    // Reads a whole file below the assets root ("Data/Config.json"); nullopt if missing or unreadable.
    std::optional<std::string> ReadAsset(const std::string& relative, std::string* error = nullptr) const;
    std::filesystem::path AssetPath(const std::string& relative) const { return assetsRoot / relative; }
    std::filesystem::path PersistentPath(const std::string& name) const { return persistentDataPath / name; }

    static std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                               std::string* error = nullptr);
    enum class WriteResult { Written, Unchanged, Failed };
    // Writes `bytes` to `path` atomically: a temporary file in the same folder, flushed to disk, then renamed
    // over the target. Identical bytes on disk skip the write. On failure the old file is left whole, the
    // temporary removed, and `error` says why.
    static WriteResult WriteAtomic(const std::filesystem::path& path, const std::string& bytes,
                                   std::string* error = nullptr);

    // The assets folder: `explicitRoot`, else $STOMPWALK_ASSETS, else ../share/stompwalk from the
    // executable's folder (an installed game), else "assets" beside the executable or up to three folders
    // above it, else the source tree's.
    static std::filesystem::path FindAssetsRoot(const std::string& explicitRoot, const std::string& argv0);
    // The persistent folder: `explicitDir`, else $STOMPWALK_DATA, else $XDG_DATA_HOME/stompwalk, else
    // ~/.local/share/stompwalk.
    static std::filesystem::path FindDataDir(const std::string& explicitDir);
};

}  // namespace engine
