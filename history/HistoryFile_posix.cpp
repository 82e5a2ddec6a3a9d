#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "HistoryFile.h"
#include "ReadWhole.h"

namespace tavrel::detail {

namespace {

// Opened without waiting, so that a named pipe in its place never blocks the program.
int OpenRegular(const char* file, int flags, int& error) {
    const int fd = open(file, flags | O_NONBLOCK | O_CLOEXEC, 0666);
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
                 std::uintmax_t limit) {
    // Another copy may start a new file while this one waits for its turn: then the turn
    // is taken again on the new file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int error = 0;
        const int fd = OpenRegular(file, O_WRONLY | O_APPEND | O_CREAT, error);
        if (fd < 0) {
            return error;
        }
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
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
