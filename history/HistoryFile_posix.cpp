#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "HistoryFile.h"
#include "ReadWhole.h"

namespace tavrel::detail {

namespace {

// Opened without waiting, so that a named pipe in its place never blocks the program, and
// never through a link, which could lead anywhere (into another user's file, for one).
int OpenRegular(const char* file, int flags, int& error) {
    const int fd = open(file, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat status {};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        error = EINVAL;
        return -1;
    }
    error = fd < 0 ? errno : 0;
    return fd;
}

bool NameLeadsTo(const char* file, int fd, off_t& size) {
    struct stat byName {};
    struct stat byFd {};
    if (stat(file, &byName) != 0 || fstat(fd, &byFd) != 0) {
        return false;
    }
    size = byFd.st_size;
    return byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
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

int WriteAll(int fd, const std::string& bytes) {
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t length = write(fd, bytes.data() + written, bytes.size() - written);
        if (length < 0) {
            if (errno != EINTR) {
                return errno;
            }
            continue;
        }
        written += static_cast<std::size_t>(length);
    }
    return 0;
}

}  // namespace

int AppendToFile(const char* file, const char* older, const std::string& bytes,
                 std::uintmax_t limit, std::chrono::milliseconds wait) {
    // Another copy may start a new file while this one waits for its turn: then the turn
    // is taken again on the new file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int error = 0;
        const int fd = OpenRegular(file, O_WRONLY | O_APPEND | O_CREAT, error);
        if (fd < 0) {
            return error;
        }
        if (!MayWrite(fd)) {
            close(fd);
            return EACCES;
        }
        if (!TakeTurn(fd, wait)) {
            close(fd);
            return EWOULDBLOCK;
        }
        off_t size = 0;
        if (!NameLeadsTo(file, fd, size)) {
            close(fd);
            continue;
        }
        if (size > 0 && static_cast<std::uintmax_t>(size) + bytes.size() > limit) {
            error = rename(file, older) == 0 ? 0 : errno;
            close(fd);
            if (error != 0) {
                return error;
            }
            continue;
        }
        error = WriteAll(fd, bytes);
        close(fd);
        return error;
    }
    return EAGAIN;
}

std::string ReadWholeFile(const char* file) {
    int error = 0;
    const int fd = OpenRegular(file, O_RDONLY, error);
    if (fd < 0) {
        return {};
    }
    std::string text = ReadWhole(fd);
    close(fd);
    return text;
}

}  // namespace tavrel::detail
