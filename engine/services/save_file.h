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
// A file that is there but cannot be used (it does not parse, nests too deep, is too large, is no regular
// file, may not be read, is a link to nothing) is moved aside as "<name>.corrupt-<UTC stamp>", logged and
// treated as missing. One that cannot even be moved aside is never written over. Nothing here ever deletes
// a save file.
class SaveFile {
  public:
    enum class Status {
        Missing,     // no file: a first start
        NoKey,       // a good file without the key
        Loaded,      // the record is in `record`
        MovedAside,  // the file could not be used and has been moved out of the way
        Stuck,       // the file could not be used and could not be moved: do not save over it
    };
    struct Loaded {
        Status status = Status::Missing;
        std::optional<nlohmann::json> record;
        std::string why;  // for MovedAside and Stuck
    };

    // Writes `record` under `key` in the file at `path`. A file there that cannot be used is moved aside
    // first; if it cannot be moved, nothing is written and the result is Failed.
    static Files::WriteResult Save(const std::filesystem::path& path, const std::string& key,
                                   const nlohmann::json& record, std::string* error = nullptr);
    // Reads the record under `key` and says what became of the file.
    static Loaded Read(const std::filesystem::path& path, const std::string& key);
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
