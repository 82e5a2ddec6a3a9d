#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace tavrel::testing {

// Another user (as only root can be) who creates `file` where others may write, as that
// user's own, and holds its lock until killed: a process of its own, ready once made.
class AnotherUsersLock {
  public:
    AnotherUsersLock(const std::filesystem::path& file, uid_t user, mode_t mode = 0644) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const bool asUser = ::setgroups(0, nullptr) == 0 &&
                                ::setresgid(user, user, user) == 0 &&
                                ::setresuid(user, user, user) == 0;
            const int fd = asUser ? ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode) : -1;
            const char held =
                fd >= 0 && ::fchmod(fd, mode) == 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
            ::pause();
            ::_exit(0);
        }
        char held = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    AnotherUsersLock(const AnotherUsersLock&) = delete;
    AnotherUsersLock& operator=(const AnotherUsersLock&) = delete;
    ~AnotherUsersLock() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool held() const { return held_; }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace tavrel::testing
