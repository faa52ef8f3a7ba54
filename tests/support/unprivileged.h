#pragma once
// Permissions mean nothing to root: tests of files the game may not read or folders it may not write run
// their body as "nobody" in a child process when the suite runs as root.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace engine::test {

// What AsUnprivileged returns when that user cannot reach `folder` at all (a temporary folder under one
// only root may enter): the test cannot run its body there.
constexpr int kFolderOutOfReach = 77;

// Runs `body` without root's rights, with `folder` (and everything below it) given to that user, and
// returns what it returned (0 for success by convention), kFolderOutOfReach, or -1 if the child died. The
// body reads only what is below `folder`: anything else may sit where that user cannot go.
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
        if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) ::_exit(kFolderOutOfReach);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace engine::test
