#include "engine/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

std::optional<std::string> Files::ReadFile(const fs::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path.string() + ": " + (fs::exists(path) ? "cannot be read" : "missing");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (error) *error = path.string() + ": read failed";
        return std::nullopt;
    }
    return ss.str();
}

std::optional<std::string> Files::ReadAsset(const std::string& relative, std::string* error) const {
    return ReadFile(AssetPath(relative), error);
}

namespace {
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

Files::WriteResult Files::WriteAtomic(const fs::path& path, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return WriteResult::Failed;
    };
    if (auto old = ReadFile(path); old && *old == bytes) return WriteResult::Unchanged;

    std::error_code ec;
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create folder: " + ec.message());

    static thread_local std::mt19937 gen{std::random_device{}()};
    std::string tmpName = ".";
    tmpName += path.filename().string();
    tmpName += ".tmp-";
    tmpName += std::to_string(gen());
    const fs::path tmp = dir / tmpName;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::string("cannot create temporary file: ") + std::strerror(errno));
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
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
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return WriteResult::Written;
}

fs::path Files::FindAssetsRoot(const std::string& explicitRoot, const std::string& argv0) {
    if (!explicitRoot.empty()) return fs::path(explicitRoot);
    if (const char* env = std::getenv("STOMPWALK_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && !argv0.empty()) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        fs::path dir = exe.parent_path();
        // An installed game: <prefix>/bin/stompwalk with its content in <prefix>/share/stompwalk.
        if (const fs::path shared = dir.parent_path() / "share" / "stompwalk";
            fs::is_directory(shared / "Data", ec))
            return shared;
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

fs::path Files::FindDataDir(const std::string& explicitDir) {
    if (!explicitDir.empty()) return fs::path(explicitDir);
    if (const char* env = std::getenv("STOMPWALK_DATA"); env && *env) return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "stompwalk";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "stompwalk";
    return fs::path(".stompwalk");
}

}  // namespace engine
