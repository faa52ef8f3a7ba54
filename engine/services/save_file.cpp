#include "engine/services/save_file.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A sortable UTC stamp, so that the moved-aside copies of one file list in the order they were made.
std::string SortableUtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The parsed file when it is a JSON object; nullopt otherwise.
std::optional<nlohmann::json> ParseObject(const std::string& text, std::string& why) {
    nlohmann::json doc;
    if (!Files::ParseJson(text, doc, &why)) return std::nullopt;
    if (!doc.is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// The file's object; otherwise what became of the file (missing, moved aside or stuck where it is).
SaveFile::Loaded ReadObject(const fs::path& path) {
    SaveFile::Loaded out;
    if (!Files::Present(path)) return out;
    std::string error;
    Files::ReadStatus status = Files::ReadStatus::Ok;
    std::optional<std::string> text = Files::ReadFile(path, &error, &status);
    std::string why;
    if (text) {
        out.record = ParseObject(*text, why);
        if (out.record) {
            out.status = SaveFile::Status::Loaded;
            return out;
        }
    } else if (status == Files::ReadStatus::Missing) {
        return out;
    } else {
        // ReadFile's error starts with the path; the log line names the file already.
        const std::string prefix = path.string() + ": ";
        why = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    }
    out.why = why;
    out.status =
        SaveFile::MoveAside(path, why).empty() ? SaveFile::Status::Stuck : SaveFile::Status::MovedAside;
    return out;
}

}  // namespace

std::string SaveFile::Serialize(const nlohmann::json& file) {
    // Texts the game put in a record may hold bad UTF-8; it is replaced rather than thrown on.
    return file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Files::WriteResult SaveFile::Save(const fs::path& path, const std::string& key, const nlohmann::json& record,
                                  std::string* error) {
    auto fail = [&](const std::string& why) {
        Log::Error(path.filename().string() + ": cannot be written: " + why);
        if (error) *error = why;
        return Files::WriteResult::Failed;
    };
    nlohmann::json file = nlohmann::json::object();
    file[key] = record;
    std::string bytes = Serialize(file);

    if (Files::Present(path)) {
        std::optional<std::string> existing = Files::ReadFile(path);
        // The common case, a file holding only this key and nothing changed, needs no parse.
        if (existing && *existing == bytes) return Files::WriteResult::Unchanged;
        Loaded old = ReadObject(path);
        if (old.status == Status::Loaded) {
            (*old.record)[key] = record;
            bytes = Serialize(*old.record);
            if (existing && bytes == *existing) return Files::WriteResult::Unchanged;
        } else if (old.status == Status::Stuck) {
            return fail(old.why + "; it could not be moved aside, so it is not written over");
        }
    } else if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
    }
    std::string why;
    Files::WriteResult result = Files::WriteAtomic(path, bytes, &why);
    if (result == Files::WriteResult::Failed) return fail(why);
    return result;
}

SaveFile::Loaded SaveFile::Read(const fs::path& path, const std::string& key) {
    Loaded loaded = ReadObject(path);
    if (loaded.status != Status::Loaded) return loaded;
    auto it = loaded.record->find(key);
    if (it == loaded.record->end()) {
        loaded.status = Status::NoKey;
        loaded.record.reset();
        return loaded;
    }
    nlohmann::json record = std::move(*it);
    loaded.record = std::move(record);
    return loaded;
}

std::optional<nlohmann::json> SaveFile::Load(const fs::path& path, const std::string& key) {
    return Read(path, key).record;
}

bool SaveFile::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

fs::path SaveFile::MoveAside(const fs::path& path, const std::string& why) {
    const std::string base = path.filename().string() + ".corrupt-" + SortableUtcStamp();
    fs::path target = path.parent_path() / base;
    for (int n = 2; Files::Present(target); ++n)
        target = path.parent_path() / (base + "-" + std::to_string(n));
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error(path.filename().string() + ": " + why + "; could not be moved aside: " + ec.message());
        return {};
    }
    Log::Warning(path.filename().string() + ": " + why + "; moved aside as " + target.filename().string());
    return target;
}

}  // namespace engine
