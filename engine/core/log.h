#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Debug is the per-step detail (a line for each haptic pulse), printed only when `printLevel` asks for it.
enum class LogType { Debug, Info, Warning, Error };

// The run's log. Lines go to standard error (unless muted, and only from `printLevel` up), to the log file
// when one is open (every line), and to every subscriber of the log-message event. The static helpers write
// to the current runtime's log, or to standard error when there is none.
class Log {
  public:
    using Listener = std::function<void(const std::string& message, LogType type)>;

    // A log file holds at most this much; then it becomes "<name>.1" and the one before "<name>.2".
    static constexpr std::uintmax_t kFileCap = 1u << 20;
    static constexpr int kOldFiles = 2;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(LogType type, const std::string& message);
    // Returns an id for Unsubscribe.
    int Subscribe(Listener fn);
    void Unsubscribe(int id);
    // Lines below this level are not printed (they still reach the file and the subscribers).
    LogType printLevel = LogType::Info;
    bool muted = false;

    // Appends every later line, with its time, to `path` (made if missing; a link or anything but a regular
    // file is refused), rotating it at `cap` bytes. False, with the reason in `error`, when it cannot be
    // opened: the log then goes on without a file.
    bool OpenFile(const std::filesystem::path& path, std::string& error, std::uintmax_t cap = kFileCap);
    void CloseFile();
    bool hasFile() const { return file_ != nullptr; }

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);

  private:
    void WriteFile(LogType type, const std::string& message);
    bool Reopen(std::string& error);
    void Rotate();

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
    std::FILE* file_ = nullptr;
    std::filesystem::path filePath_;
    std::uintmax_t fileCap_ = kFileCap;
    std::uintmax_t fileSize_ = 0;
};

}  // namespace engine
