/*
 * Turns events into JSON lines and appends them to a file that is rotated by size, keeping recent
 * ones in memory. Both DesignEvent forms fill an event and pass it to Record, which numbers and
 * serialises it and hands the text to Append. Append opens the file anew for each line, and
 * remembers between calls only whether a failure was logged and whether the file ends in a line
 * break. A failed write is counted, and the event still enters the in-memory list.
 */
#include "engine/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"

namespace engine {
namespace {

std::string UtcStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two belong together; a count ending
    // in 123 gives ".123Z".
    const long millis = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

// Closes the descriptor on every way out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int d) : fd(d) {}
    Fd(const Fd&) = delete;
    // Closes the descriptor held so far and empties the source, so each one is closed exactly
    // once. Append relies on this when it swaps files after a rename.
    Fd& operator=(Fd&& other) noexcept {
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        other.fd = -1;
        return *this;
    }
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Analytics& Analytics::Instance() {
    return Runtime::Current().Get<Analytics>();
}

std::filesystem::path Analytics::path() const {
    return rt_.files.PersistentPath(kFile);
}

void Analytics::DesignEvent(const std::string& name) {
    AnalyticsEvent event;
    event.name = name;
    Record(std::move(event), "design");
}

void Analytics::DesignEvent(int channel, const std::string& sort, const std::string& type,
                            const std::string& position, double value, const std::string& extra) {
    AnalyticsEvent event;
    event.channel = channel;
    event.sort = sort;
    event.type = type;
    event.position = position;
    event.value = value;
    event.extra = extra;
    Record(std::move(event), "design");
}

void Analytics::Record(AnalyticsEvent event, const std::string& kind) {
    nlohmann::ordered_json line;
    // Numbered before the write, so a line that fails leaves a gap in the file's sequence.
    line["seq"] = ++sequence_;
    line["utc"] = UtcStamp();
    line["frame"] = rt_.time.frameCount;
    line["event"] = kind;
    // A negative channel, the default, selects the form with a single name.
    if (event.channel < 0) {
        line["name"] = event.name;
    } else {
        line["channel"] = event.channel;
        line["sort"] = event.sort;
        line["type"] = event.type;
        line["position"] = event.position;
        line["value"] = event.value;
        line["extra"] = event.extra;
    }
    // Texts from the game may hold anything; bad UTF-8 is replaced rather than thrown on.
    event.line = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!Append(event.line)) ++failedWrites_;
    events_.push_back(std::move(event));
    if (events_.size() > kRecentEvents) events_.pop_front();
}

bool Analytics::Append(const std::string& line) {
    const std::filesystem::path file = path();
    auto fail = [&](const std::string& why) {
        if (!warned_) {
            warned_ = true;
            rt_.log.Write(LogType::Warning, "analytics: cannot append to " + file.string() + ": " + why +
                                                " (events are kept in memory only)");
        }
        return false;
    };
    if (rt_.files.persistentDataPath.empty()) return fail("no persistent folder");
    // The error is not examined: if the folder is missing, the open below fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(rt_.files.persistentDataPath, ec);

    // The saves need the last free space more than the analytics do.
    struct statvfs fs {};
    if (::statvfs(rt_.files.persistentDataPath.c_str(), &fs) == 0 &&
        static_cast<std::uintmax_t>(fs.f_bavail) * fs.f_frsize < minFreeBytes)
        return fail("the disk is nearly full");

    Fd f{::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
    if (f.fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    // The 2 covers both possible line breaks: with a limit of 100, a file of 60 and a line of 39
    // make 101 and rotate. An empty file is left alone, however long the line.
    if (::fstat(f.fd, &st) == 0 && st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) + line.size() + 2 > rotateBytes) {
        // One old file is kept; the new one starts empty, so its tail is clean.
        const std::filesystem::path old = rt_.files.PersistentPath(kOldFile);
        if (::rename(file.c_str(), old.c_str()) == 0) {
            // The open descriptor follows the renamed file, so the new one needs its own. If the
            // rename fails, lines keep going to the current file.
            f = Fd{::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
            if (f.fd < 0) return fail(std::strerror(errno));
            tailChecked_ = true;
            tailClean_ = true;
        }
    }
    // An earlier run may have left a cut line, so the last byte is read once; after that the
    // writes below keep track of it.
    if (!tailChecked_) {
        tailChecked_ = true;
        char last = '\n';
        if (::fstat(f.fd, &st) == 0 && st.st_size > 0 && ::pread(f.fd, &last, 1, st.st_size - 1) == 1)
            tailClean_ = last == '\n';
    }
    std::string bytes;
    bytes.reserve(line.size() + 2);
    if (!tailClean_) bytes += '\n';
    bytes += line;
    bytes += '\n';

    ssize_t n;
    do {
        n = ::write(f.fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(bytes.size())) {
        tailClean_ = true;
        return true;
    }
    if (n > 0) {
        // Part of the line is in the file; the next line starts on a line of its own.
        tailClean_ = false;
        return fail("short write");
    }
    // Nothing was added to the file, so tailClean_ keeps its value.
    return fail(std::strerror(errno));
}

}  // namespace engine
