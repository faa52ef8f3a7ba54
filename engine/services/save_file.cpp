#include "engine/services/save_file.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A sortable UTC stamp, so that the moved-aside copies of one file list in the order they were made.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The parsed file when it is a JSON object; nullopt otherwise.
std::optional<nlohmann::json> ParseObject(const std::string& text, std::string& why) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        why = "does not parse as JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// The file's object, or nullopt when it is missing; an unreadable file is moved aside first.
std::optional<nlohmann::json> ReadObject(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    std::string error;
    std::optional<std::string> text = Files::ReadFile(path, &error);
    if (!text) {
        Log::Error(path.filename().string() + ": cannot be read: " + error);
        return std::nullopt;
    }
    std::string why;
    std::optional<nlohmann::json> doc = ParseObject(*text, why);
    if (!doc) SaveFile::MoveAside(path, why);
    return doc;
}

}  // namespace

std::string SaveFile::Serialize(const nlohmann::json& file) {
    return file.dump(2) + "\n";
}

Files::WriteResult SaveFile::Save(const fs::path& path, const std::string& key, const nlohmann::json& record,
                                  std::string* error) {
    nlohmann::json file = nlohmann::json::object();
    file[key] = record;
    std::string bytes = Serialize(file);

    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::optional<std::string> existing = Files::ReadFile(path);
        // The common case, a file holding only this key and nothing changed, needs no parse.
        if (existing && *existing == bytes) return Files::WriteResult::Unchanged;
        std::string why;
        std::optional<nlohmann::json> doc = existing ? ParseObject(*existing, why) : std::nullopt;
        if (doc) {
            (*doc)[key] = record;
            bytes = Serialize(*doc);
            if (bytes == *existing) return Files::WriteResult::Unchanged;
        } else if (existing) {
            MoveAside(path, why);
        }
    } else if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
    }
    std::string why;
    Files::WriteResult result = Files::WriteAtomic(path, bytes, &why);
    if (result == Files::WriteResult::Failed) {
        Log::Error(path.filename().string() + ": cannot be written: " + why);
        if (error) *error = why;
    }
    return result;
}

std::optional<nlohmann::json> SaveFile::Load(const fs::path& path, const std::string& key) {
    std::optional<nlohmann::json> doc = ReadObject(path);
    if (!doc) return std::nullopt;
    auto it = doc->find(key);
    if (it == doc->end()) return std::nullopt;
    return *it;
}

bool SaveFile::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

fs::path SaveFile::MoveAside(const fs::path& path, const std::string& why) {
    const std::string base = path.filename().string() + ".corrupt-" + UtcStamp();
    fs::path target = path.parent_path() / base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = path.parent_path() / (base + "-" + std::to_string(n));
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error(path.filename().string() + ": " + why + "; could not be moved aside: " + ec.message());
        return {};
    }
    Log::Warning(path.filename().string() + ": " + why + "; moved aside as " + target.filename().string());
    return target;
}

}  // namespace engine
