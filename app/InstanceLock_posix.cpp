#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "InstanceLock.h"

namespace tavrel {

namespace {

// The user's name, or the number where the system knows no name for it.
std::string UserName(uid_t user) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return std::to_string(user);
}

// Why the file of `status` is no lock of this user's, or nothing when it is one.
std::optional<InstanceLock::Untrust> UntrustOf(const struct stat& status) {
    using Why = InstanceLock::Untrust::Why;
    if (S_ISLNK(status.st_mode)) {
        return InstanceLock::Untrust{Why::Link, {}};
    }
    if (!S_ISREG(status.st_mode)) {
        return InstanceLock::Untrust{Why::NotAFile, {}};
    }
    if (status.st_uid != ::geteuid()) {
        return InstanceLock::Untrust{Why::OtherOwner, UserName(status.st_uid)};
    }
    if (status.st_nlink != 1) {
        return InstanceLock::Untrust{Why::SeveralNames, {}};
    }
    return std::nullopt;
}

}  // namespace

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
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | Flags, 0600);
    // A read-only folder, or a file whose write permission its owner took away: a lock
    // can be taken on a file open for reading too.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(file_.c_str(), O_RDONLY | Flags);
    }
    // What cannot be opened may still be told apart: another user's file closed to all but
    // its owner, say.
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        const std::optional<Untrust> found =
            ::lstat(file_.c_str(), &status) == 0 ? UntrustOf(status) : std::nullopt;
        untrust_ = found.value_or(Untrust{});
        return found ? State::Untrusted : State::Unavailable;
    }
    if (const std::optional<Untrust> found = UntrustOf(status)) {
        ::close(fd);
        untrust_ = *found;
        return State::Untrusted;
    }
    // Made by an older version, or opened up since: nobody else may open it any more, and
    // so nobody can hold its lock. The owner may change a file's mode whatever it lets in.
    if ((status.st_mode & 077) != 0) {
        ::fchmod(fd, status.st_mode & 0700);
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
