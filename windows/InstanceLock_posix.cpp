#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "InstanceLock.h"

namespace tavrel {

InstanceLock::InstanceLock(std::filesystem::path file) : file_(std::move(file)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

InstanceLock::State InstanceLock::Take() {
    if (fd_ >= 0) {
        return State::Held;
    }
    // Not inherited by the movers, which would otherwise hold the lock after the program
    // ended. A link or a named pipe planted under the name is no lock: the first is not
    // followed, the second never waited for.
    constexpr int Flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | Flags, 0644);
    // Another user's lock, or a read-only folder: a lock can be taken on a file open for
    // reading too, so two users' programs still see each other.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(file_.c_str(), O_RDONLY | Flags);
    }
    if (fd < 0) {
        return State::Unavailable;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? State::HeldByOther : State::Unavailable;
    }
    fd_ = fd;
    return State::Held;
}

}  // namespace tavrel
