#include "LockHolder.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cstdio>

#include "ReadWhole.h"
#include "UniqueFd.h"

namespace tavrel {

namespace {

// Far more than the locks of a busy machine take; the list is read once per busy folder.
constexpr std::size_t MaxLocksBytes = std::size_t{4} << 20;
// A program's name, as the system keeps it, is at most 15 characters.
constexpr std::size_t MaxNameBytes = 64;

std::string ReadFileNamed(const std::string& path, std::size_t limit) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd ? ReadWhole(fd.get(), limit) : std::string();
}

}  // namespace

std::optional<pid_t> FlockHolderIn(std::string_view locks, const struct stat& status) {
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234567 0 EOF"; a process waiting for the lock
    // is listed as "1: -> FLOCK ...", and holds nothing.
    while (!locks.empty()) {
        const std::size_t end = locks.find('\n');
        const std::string line(locks.substr(0, end));
        locks = end == std::string_view::npos ? std::string_view() : locks.substr(end + 1);
        char kind[16] = {}, mode[16] = {}, access[16] = {};
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access,
                        &pid, &major, &minor, &inode) == 7 &&
            std::string_view(kind) == "FLOCK" && major == major(status.st_dev) &&
            minor == minor(status.st_dev) && inode == status.st_ino && pid > 0) {
            return static_cast<pid_t>(pid);
        }
    }
    return std::nullopt;
}

std::optional<LockHolder> FlockHolderOf(const struct stat& status) {
    const std::optional<pid_t> pid =
        FlockHolderIn(ReadFileNamed("/proc/locks", MaxLocksBytes), status);
    if (!pid) {
        return std::nullopt;
    }
    std::string name = ReadFileNamed("/proc/" + std::to_string(*pid) + "/comm", MaxNameBytes);
    if (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return LockHolder{*pid, std::move(name)};
}

}  // namespace tavrel
