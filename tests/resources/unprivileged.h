#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace dmrcps::test {

// Exit code of a child that could not give up root.
inline constexpr int kCannotDropRoot = 77;

// Runs `check` in a child process without root rights and returns its result
// (0 for success), or kCannotDropRoot. Root writes into folders whatever their
// permission bits say, so a read-only folder only means something to an
// ordinary user; the child becomes "nobody" when the tests run as root.
inline int runUnprivileged(const std::function<int()>& check) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(kCannotDropRoot);
            }
        }
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Lets every user into folder (TempDir creates it for its owner only).
inline void openToAll(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

// A folder others may read but not change.
inline void makeReadOnly(const std::filesystem::path& folder) {
    using std::filesystem::perms;
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read |
                                             perms::others_exec);
}

}  // namespace dmrcps::test
