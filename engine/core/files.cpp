/*
 * Reads, checks and writes the game's files and finds the folders they live in. Reads and writes
 * report failure in their return value, with the reason in `error` when the caller passes one.
 * Both settle a link first through ResolveOnce, so they agree on which file a path means.
 * WriteAtomic works through a temporary beside the target, and RemoveStaleTemporaries clears away
 * those left behind, going by the form of their names.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
// engine/core/web/persist.js
extern "C" void sw_persist_sync();
extern "C" int sw_persist_take_failure(char* text, int size);
extern "C" int sw_persist_failing();
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

// Uses MiB only when it comes out even: 2097152 gives "2 MiB", 1500000 gives "1500000 bytes".
std::string SizeText(std::uintmax_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

// lstat looks at the name itself, so a link to nothing counts as present.
bool Files::Present(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Follows one link at most, and only to a regular file. A path that is not a link comes back
// unchanged, even when nothing is there, which lets WriteAtomic create new files. An empty result
// means the link was refused.
fs::path Files::ResolveOnce(const fs::path& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    if (ec) {
        if (error) *error = "is a link that cannot be read: " + ec.message();
        return {};
    }
    // A relative target counts from the link's own folder: data/a linked to b means data/b.
    if (target.is_relative()) target = path.parent_path() / target;
    if (::lstat(target.c_str(), &st) != 0) {
        if (error) *error = "is a link to nothing (" + target.string() + ")";
        return {};
    }
    if (S_ISLNK(st.st_mode)) {
        if (error) *error = "is a link to another link (" + target.string() + ")";
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = "is a link to something that is not a regular file (" + target.string() + ")";
        return {};
    }
    return target;
}

// Returns the whole file or nothing, never a part. `error` and `status` may each be null.
std::optional<std::string> Files::ReadFile(const fs::path& path, std::string* error, ReadStatus* status,
                                           std::uintmax_t maxBytes) {
    auto fail = [&](ReadStatus why, const std::string& what) -> std::optional<std::string> {
        if (error) *error = path.string() + ": " + what;
        if (status) *status = why;
        return std::nullopt;
    };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Missing means that the name itself is not there. A link to nothing has a name, so it
        // gets past this test and ends as Unreadable.
        if (errno == ENOENT || errno == ENOTDIR) return fail(ReadStatus::Missing, "missing");
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    }
    std::string why;
    const fs::path real = ResolveOnce(path, &why);
    if (real.empty()) return fail(ReadStatus::Unreadable, why);
    if (::stat(real.c_str(), &st) != 0)
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(ReadStatus::Unreadable, "is not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fail(ReadStatus::Unreadable, "is larger than " + SizeText(maxBytes));

    // Non-blocking and without following: what is opened is what was looked at, or the open fails.
    const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    // Closes the descriptor on each return below, failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The name may have come to mean another file since stat, so the opened file is checked again,
    // and its size is the one used below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ReadStatus::Unreadable, "is not a regular file");

    std::string text;
    text.reserve(static_cast<std::size_t>(
        std::min<std::uintmax_t>(static_cast<std::uintmax_t>(st.st_size), maxBytes)));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadStatus::Unreadable, std::string("read failed: ") + std::strerror(errno));
        }
        if (n == 0) break;
        // The file may have grown since it was looked at.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(ReadStatus::Unreadable, "is larger than " + SizeText(maxBytes));
        text.append(buf, static_cast<std::size_t>(n));
    }
    if (status) *status = ReadStatus::Ok;
    return text;
}

// An empty string means the path may be written, whether it is a regular file or not there yet.
// lstat is used so that a link is refused for being one, not judged by its target.
std::string Files::RefuseOutputPath(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "";
        return std::string("cannot be looked at: ") + std::strerror(errno);
    }
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file to write";
    if (S_ISLNK(st.st_mode)) return "is a symbolic link; name the file itself";
    return "is a device, FIFO or socket, not a file to write";
}

std::optional<std::string> Files::ReadAsset(const std::string& relative, std::string* error) const {
    return ReadFile(AssetPath(relative), error);
}

// Refuses text that nests too deep, does not parse or repeats a member. Text refused for depth
// leaves `out` as it was; the later refusals set it to null. `detail` receives the parser's own
// words, and only when the text does not parse.
bool Files::ParseJson(const std::string& text, nlohmann::json& out, std::string* error, std::string* detail) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The depth is counted before the parser sees the text, so that no level of recursion is spent on it.
    int depth = 0;
    // Brackets inside strings do not nest: ["[["] has depth 1.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return fail("nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        } else if (c == ']' || c == '}') {
            // May fall below 0 on a surplus bracket; the parser then refuses the text at that
            // bracket.
            --depth;
        }
    }
    // A member named twice would keep only its last value, the first dropped unseen: refused instead.
    std::vector<std::set<std::string>> keys;
    std::string repeated;
    const nlohmann::json::parser_callback_t noRepeats = [&](int, nlohmann::json::parse_event_t event,
                                                            nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        // One set of names for each open object, so only repeats within the same object count:
        // {"a":{"a":1}} passes, {"a":1,"a":2} does not.
        if (event == Event::object_start) {
            keys.emplace_back();
        } else if (event == Event::object_end) {
            keys.pop_back();
        } else if (event == Event::key && repeated.empty() && !keys.empty() &&
                   !keys.back().insert(parsed.get<std::string>()).second) {
            repeated = parsed.get<std::string>();
        }
        // Returning false would only drop the value and let parsing go on, so the repeat is noted
        // and dealt with after the parse.
        return true;
    };
    try {
        out = nlohmann::json::parse(text, noRepeats);
        if (!repeated.empty()) {
            out = nullptr;
            return fail("holds the member \"" + repeated + "\" twice");
        }
    } catch (const nlohmann::json::out_of_range&) {
        // This handler has to stand before the next one, since out_of_range derives from
        // json::exception.
        out = nullptr;
        return fail("holds a number too large to read");
    } catch (const nlohmann::json::exception& e) {
        out = nullptr;
        if (detail) {
            // "[json.exception.parse_error.101] parse error at line 1, ..." without the bracket.
            const std::string what = e.what();
            const std::size_t end = what.find("] ");
            *detail = end == std::string::npos ? what : what.substr(end + 2);
        }
        return fail("does not parse as JSON");
    }
    return true;
}

namespace {
// write may take only part of the bytes: if 4 of 10 go out, the next turn sends the other 6 from
// offset 4. An interrupted call is tried again.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

// The bytes go to a temporary, are synced and then renamed over the target, so a reader finds
// either the old file or the new one, whole. Each failure after the temporary is made also removes
// it.
Files::WriteResult Files::WriteAtomic(const fs::path& target, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = target.string() + ": " + why;
        return WriteResult::Failed;
    };
    // Equal content is left alone, so the file keeps its time. A target that cannot be read counts
    // as different and goes on to the steps below.
    if (auto old = ReadFile(target); old && *old == bytes) return WriteResult::Unchanged;

    // A link is written through, so that it stays a link; one that leads nowhere usable is not replaced.
    std::string why;
    const fs::path path = ResolveOnce(target, &why);
    if (path.empty()) return fail(why);
    std::error_code ec;
    // A bare file name has no parent, so "." stands in. The temporary must share the target's
    // folder because rename cannot cross file systems.
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create folder: " + ec.message());

    static thread_local std::mt19937 gen{std::random_device{}()};
    // IsTemporaryName recognises exactly this form; change the two together.
    std::string tmpName = ".";
    tmpName += path.filename().string();
    tmpName += ".tmp-";
    tmpName += std::to_string(gen());
    const fs::path tmp = dir / tmpName;
    // O_EXCL makes a name already in use an error, so that no other file is written over.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::string("cannot create temporary file: ") + std::strerror(errno));
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close may change errno, so the value left by the write or sync is kept for the message.
    const int savedErrno = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(tmp.c_str());
        return fail(std::string("write failed: ") + std::strerror(ok ? errno : savedErrno));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return fail(std::string("rename failed: ") + std::strerror(e));
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place by now, so trouble with the folder's sync does not turn
    // the result into Failed.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    sw_persist_sync();
#endif
    return WriteResult::Written;
}

std::vector<std::string> Files::TakeLateWriteFailures() {
    std::vector<std::string> out;
#ifdef __EMSCRIPTEN__
    char text[512];
    // The call returns the text's length, and 0 ends the loop. Outside the web build the list
    // stays empty.
    while (const int n = sw_persist_take_failure(text, int(sizeof text))) {
        out.emplace_back(text, std::size_t(n));
        Log::Error(out.back());
    }
#endif
    return out;
}

bool Files::LastingStorageFails() {
#ifdef __EMSCRIPTEN__
    return sw_persist_failing() != 0;
#else
    return false;
#endif
}

namespace {

// ".<name>.tmp-<digits>", the temporaries' names and nothing else.
bool IsTemporaryName(const std::string& name) {
    // The last mark counts, since the target's own name may contain ".tmp-" as well.
    const std::size_t mark = name.rfind(".tmp-");
    // A mark below 2 leaves no name between the dot and the mark: "..tmp-5" is refused, ".a.tmp-5"
    // accepted.
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
    const std::string digits = name.substr(mark + 5);
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Returns how many files were removed. Only those last changed before `before` go, so the caller's
// choice of time decides whether a write still under way keeps its temporary. A folder that cannot
// be opened gives 0.
int Files::RemoveStaleTemporaries(const fs::path& dir, fs::file_time_type before) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    int removed = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (!IsTemporaryName(entry.path().filename().string())) continue;
        std::error_code e;
        // is_regular_file follows links, so links have to be ruled out separately.
        if (!entry.is_regular_file(e) || entry.is_symlink(e)) continue;
        const fs::file_time_type changed = entry.last_write_time(e);
        if (e || changed >= before) continue;
        if (fs::remove(entry.path(), e) && !e) ++removed;
    }
    return removed;
}

// The first source that answers wins. An explicit root or the environment variable is taken as
// given, without looking whether the folder exists.
fs::path Files::FindAssetsRoot(const std::string& explicitRoot, const std::string& argv0) {
    if (!explicitRoot.empty()) return fs::path(explicitRoot);
    if (const char* env = std::getenv("STOMPWALK_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The /proc link is there on Linux; where it cannot be read, the program's own argument has to
    // do.
    if (ec && !argv0.empty()) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        fs::path dir = exe.parent_path();
        // An installed game: <prefix>/bin/stompwalk with its content in <prefix>/share/stompwalk.
        if (const fs::path shared = dir.parent_path() / "share" / "stompwalk";
            fs::is_directory(shared / "Data", ec))
            return shared;
        // Looks in the program's folder and up to three above it: /src/build/bin/game tries
        // /src/build/bin, /src/build, /src and /.
        for (int up = 0; up < 4 && !dir.empty(); ++up) {
            if (fs::is_directory(dir / "assets" / "Data", ec)) return dir / "assets";
            dir = dir.parent_path();
        }
    }
#ifdef STOMPWALK_SOURCE_DIR
    return fs::path(STOMPWALK_SOURCE_DIR) / "assets";
#else
    return fs::path("assets");
#endif
}

// A variable that is set but empty counts as unset. Only the XDG and HOME choices add the game's
// own folder name; the first two are used as they are. With none of them, the result is relative
// to the working folder.
fs::path Files::FindDataDir(const std::string& explicitDir) {
    if (!explicitDir.empty()) return fs::path(explicitDir);
    if (const char* env = std::getenv("STOMPWALK_DATA"); env && *env) return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "stompwalk";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "stompwalk";
    return fs::path(".stompwalk");
}

// Links each entry of `from` into `to`, except the names in `own`. Stops at the first link that
// cannot be made, such as a name already taken in `to`, and leaves the earlier ones in place.
bool Files::LinkEntries(const fs::path& from, const fs::path& to, const std::vector<std::string>& own) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::find(own.begin(), own.end(), name) != own.end()) continue;
        // Made absolute, because a relative target would be looked up from `to`.
        fs::create_symlink(fs::absolute(entry.path()), to / name, ec);
        if (ec) return false;
    }
    // If `from` cannot be opened, the loop has no turns and `ec` is set, so this returns false.
    return !ec;
}

ScratchFolder::ScratchFolder(const std::string& what) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / ("stompwalk-" + what + "-XXXXXX")).string();
    // mkdtemp makes the folder and replaces the X's in `pattern` itself. If it fails, `path` stays
    // empty, and callers can tell by that.
    if (::mkdtemp(pattern.data())) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error code keeps remove_all from throwing file system errors out of a destructor.
    if (!path.empty()) fs::remove_all(path, ec);
}

}  // namespace engine
