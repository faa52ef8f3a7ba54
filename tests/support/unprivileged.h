#pragma once
// Permissions mean nothing to root: tests of files the game may not read or folders it may not write run
// their body as "nobody" in a child process when the suite runs as root.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace engine::test {

// Runs `body` without root's rights, with `folder` (and everything below it) given to that user, and
// returns what it returned (0 for success by convention), or -1 if the child died.
inline int AsUnprivileged(const std::filesystem::path& folder, const std::function<int()>& body) {
    if (::geteuid() != 0) return body();
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::error_code ec;
        ::chown(folder.c_str(), kNobody, kNobody);
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            ::lchown(it->path().c_str(), kNobody, kNobody);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace engine::test
