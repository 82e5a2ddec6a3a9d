#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "FileIdentity.h"
#include "HistoryFile.h"
#include "ReadWhole.h"
#include "UniqueFd.h"
#include "WriteAll.h"

namespace tavrel::detail {

namespace {

// Opened without waiting, so that a named pipe in its place never blocks the program, and
// never through a link, which could lead anywhere (into another user's file, for one).
UniqueFd OpenRegular(const char* file, int flags, int& error) {
    UniqueFd fd(open(file, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
    error = fd ? 0 : errno;
    struct stat status {};
    if (fd && (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))) {
        error = EINVAL;
        return UniqueFd();
    }
    return fd;
}

// An administrator passes every access check, so for one the file's own write bits
// decide, as they do for the settings file.
bool MayWrite(int fd) {
    struct stat status {};
    return geteuid() != 0 ||
           (fstat(fd, &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0);
}

// The file's lock, waited for at most `wait`: polled, since a blocking lock cannot be
// given up on. False only when someone else held it all that time; a file system that
// locks nothing is written without.
bool TakeTurn(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

int AppendToFile(const char* file, const char* older, const std::string& bytes,
                 std::uintmax_t limit, std::chrono::milliseconds wait, const Carry& carry) {
    std::string_view rest = bytes;
    std::string carried;  // for the new file, once the full one became the older history
    // Another copy may start a new file while this one waits for its turn: then the turn
    // is taken again on the new file. So is it once this one started a new file itself.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int error = 0;
        const UniqueFd fd = OpenRegular(file, O_WRONLY | O_APPEND | O_CREAT, error);
        if (!fd) {
            return error;
        }
        if (!MayWrite(fd.get())) {
            return EACCES;
        }
        if (!TakeTurn(fd.get(), wait)) {
            return EWOULDBLOCK;
        }
        struct stat status {};
        if (!NameLeadsTo(AT_FDCWD, file, fd.get(), status)) {
            continue;
        }
        auto size = static_cast<std::uintmax_t>(status.st_size);
        while (!rest.empty() || !carried.empty()) {
            const std::size_t fit =
                LinesThatFit(rest, size, limit - std::min<std::uintmax_t>(limit, carried.size()));
            // What was carried goes in first, whatever fits after it: it is nowhere else.
            if (fit > 0 || !carried.empty()) {
                std::string lines = std::exchange(carried, {});
                lines.append(rest.substr(0, fit));
                if (const int failed = WriteAll(fd.get(), lines); failed != 0) {
                    return failed;
                }
                rest.remove_prefix(fit);
                size += lines.size();
                if (fit > 0) {
                    attempt = 0;  // progress: each new file is a fresh start
                }
                continue;
            }
            carried = carry(ReadWholeFile(older), ReadWholeFile(file));
            if (rename(file, older) != 0) {
                return errno;
            }
            break;
        }
        if (rest.empty() && carried.empty()) {
            return 0;
        }
    }
    return EAGAIN;
}

std::string ReadWholeFile(const char* file) {
    int error = 0;
    const UniqueFd fd = OpenRegular(file, O_RDONLY, error);
    return fd ? ReadWhole(fd.get()) : std::string();
}

}  // namespace tavrel::detail
