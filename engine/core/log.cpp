#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "engine/core/page.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Debug:
        case LogType::Info:
            return "";
        case LogType::Warning:
            return "warning: ";
        case LogType::Error:
            return "error: ";
    }
    return "";
}

// "2027-01-04 09:41:02.123", local time.
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

std::filesystem::path Old(const std::filesystem::path& path, int n) {
    return path.string() + "." + std::to_string(n);
}
}  // namespace

Log::~Log() {
    CloseFile();
}

void Log::Write(LogType type, const std::string& message) {
    if (!muted && type >= printLevel && !PageLog(type, message))
        std::fprintf(stderr, "%s%s\n", Prefix(type), message.c_str());
    if (file_) WriteFile(type, message);
    // A listener that logs must not recurse without end.
    if (depth_ > 2) return;
    ++depth_;
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) {
        try {
            fn(message, type);
        } catch (...) {
            // A failing listener loses this line; the log goes on.
        }
    }
    --depth_;
}

int Log::Subscribe(Listener fn) {
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

// An unknown id removes nothing, and ids are not reused.
void Log::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

bool Log::OpenFile(const std::filesystem::path& path, std::string& error, std::uintmax_t cap) {
    CloseFile();
    filePath_ = path;
    fileCap_ = std::max<std::uintmax_t>(cap, 256);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!Reopen(error)) return false;
    // What the last runs left is rotated first when it is already full.
    if (fileSize_ >= fileCap_) Rotate();
    return file_ != nullptr;
}

void Log::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool Log::Reopen(std::string& error) {
    // No link is followed and nothing but a regular file is appended to: a FIFO would block, and a link
    // could make the game write where its data folder does not lead.
    const int fd =
        ::open(filePath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = filePath_.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = filePath_.string() + ": not a regular file";
        return false;
    }
    file_ = ::fdopen(fd, "a");
    if (!file_) {
        error = filePath_.string() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fileSize_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

void Log::Rotate() {
    CloseFile();
    std::error_code ec;
    for (int n = kOldFiles; n > 1; --n)
        if (std::filesystem::exists(Old(filePath_, n - 1), ec))
            std::filesystem::rename(Old(filePath_, n - 1), Old(filePath_, n), ec);
    std::filesystem::rename(filePath_, Old(filePath_, 1), ec);
    std::string error;
    // A file that cannot be made again ends the file log quietly: the log itself must never stop the game.
    Reopen(error);
}

void Log::WriteFile(LogType type, const std::string& message) {
    const std::string line = Stamp() + " " + Prefix(type) + message + "\n";
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        // A full disk loses lines, not the run.
        std::clearerr(file_);
        return;
    }
    fileSize_ += line.size();
    if (fileSize_ >= fileCap_) Rotate();
}

namespace {
void WriteCurrent(LogType t, const std::string& m) {
    if (Runtime* rt = Runtime::TryCurrent())
        rt->log.Write(t, m);
    else
        std::fprintf(stderr, "%s%s\n", Prefix(t), m.c_str());
}
}  // namespace

void Log::Info(const std::string& message) {
    WriteCurrent(LogType::Info, message);
}
void Log::Warning(const std::string& message) {
    WriteCurrent(LogType::Warning, message);
}
void Log::Error(const std::string& message) {
    WriteCurrent(LogType::Error, message);
}

}  // namespace engine
