#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Debug is the per-step detail (a line for each haptic pulse), printed only when `printLevel` asks for it.
enum class LogType { Debug, Info, Warning, Error };

// The run's log. Lines go to standard error (unless muted) and to every subscriber of the log-message
// event. The static helpers write to the current runtime's log, or to standard error when there is none.
class Log {
  public:
    using Listener = std::function<void(const std::string& message, LogType type)>;

    void Write(LogType type, const std::string& message);
    // Returns an id for Unsubscribe.
    int Subscribe(Listener fn);
    void Unsubscribe(int id);
    // Lines below this level are not printed (they still reach subscribers).
    LogType printLevel = LogType::Info;
    bool muted = false;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
