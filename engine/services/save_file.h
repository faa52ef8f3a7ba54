#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"

namespace engine {

// Records kept in the persistent folder. A save file holds one JSON object, { key: record, ... }; saving a
// key keeps the file's other keys. Writes are atomic and skipped when the bytes on disk are already the same,
// so the output is deterministic (sorted members, fixed indentation): an unchanged record writes nothing.
//
// A file that exists but cannot be parsed is moved aside as "<name>.corrupt-<UTC stamp>", logged and treated
// as missing. Nothing here ever deletes a save file.
class SaveFile {
  public:
    // Writes `record` under `key` in the file at `path`.
    static Files::WriteResult Save(const std::filesystem::path& path, const std::string& key,
                                   const nlohmann::json& record, std::string* error = nullptr);
    // The record under `key`, or nullopt when the file is missing, holds no such key, or is unreadable
    // (then it has been moved aside).
    static std::optional<nlohmann::json> Load(const std::filesystem::path& path, const std::string& key);
    static bool Exists(const std::filesystem::path& path);
    // Moves a file that cannot be used out of the way and returns where it went (empty on failure, logged).
    // Also for callers whose record parsed as JSON but does not fit its type.
    static std::filesystem::path MoveAside(const std::filesystem::path& path, const std::string& why);

    // The exact bytes Save writes for a whole file.
    static std::string Serialize(const nlohmann::json& file);
};

}  // namespace engine
