#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

namespace engine {

class Runtime;

// One analytics event as it was sent. A design event is named either by one string (`name`) or by its three
// parts `sort`, `type` and `position` on a log channel.
struct AnalyticsEvent {
    std::string name;
    int channel = -1;
    std::string sort;
    std::string type;
    std::string position;
    double value = 0.0;
    std::string extra;
    // The JSON line written for it, without the line break.
    std::string line;
};

// The analytics sink. Every event becomes one JSON line appended to "analytics.jsonl" in the persistent
// folder; the last kRecentEvents are kept in memory (a long run must not grow with its history).
//
// Each line goes out in a single write to a file opened for appending. A kill can still cut that write short
// (the kernel copies it page by page), so what a kill leaves is: every line but possibly the last is whole,
// and a line that was cut (by a kill or a full disk) is closed off with a line break before the next one, so
// it never swallows the next line. The file moves to "analytics.jsonl.1" (replacing the older one) when a
// line would take it past rotateBytes, and nothing is written while the disk has less than minFreeBytes
// free: the saves need that room more. A file that cannot be written is logged once.
class Analytics {
  public:
    static constexpr const char* kFile = "analytics.jsonl";
    static constexpr const char* kOldFile = "analytics.jsonl.1";
    static constexpr std::size_t kRecentEvents = 64;

    explicit Analytics(Runtime& rt) : rt_(rt) {}
    // The current runtime's sink.
    static Analytics& Instance();

    // A design event named by one string ("LevelPass_Level3").
    void DesignEvent(const std::string& name);
    // A design event in three parts on a log channel, with a value and an extra text.
    void DesignEvent(int channel, const std::string& sort, const std::string& type,
                     const std::string& position, double value = 0.0, const std::string& extra = "");

    // The last kRecentEvents events sent in this run, oldest first.
    const std::deque<AnalyticsEvent>& events() const { return events_; }
    // Every event sent in this run.
    long sent() const { return sequence_; }
    std::filesystem::path path() const;
    // Events whose line did not reach the file.
    int failedWrites() const { return failedWrites_; }

    std::uintmax_t rotateBytes = std::uintmax_t{8} << 20;
    std::uintmax_t minFreeBytes = std::uintmax_t{64} << 20;

  private:
    void Record(AnalyticsEvent event, const std::string& kind);
    bool Append(const std::string& line);

    Runtime& rt_;
    std::deque<AnalyticsEvent> events_;
    long sequence_ = 0;
    int failedWrites_ = 0;
    bool warned_ = false;
    // Whether the file's last byte is known to be a line break (or the file empty); checked once, then kept.
    bool tailChecked_ = false;
    bool tailClean_ = true;
};

}  // namespace engine
