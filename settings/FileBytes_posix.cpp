#include "FileBytes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "FileIdentity.h"
#include "UniqueFd.h"
#include "WriteAll.h"

namespace tavrel {
namespace {

// The fixed name of the temporary file, so that one left by a writer that was killed is
// found and replaced by the next save.
std::filesystem::path FixedTemporaryFile(const std::filesystem::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".tavrel-save");
}

// A name of its own, for a save that cannot take its turn on the fixed one.
std::filesystem::path UniqueTemporaryFile(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    return FixedTemporaryFile(target).string() + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(random() % 1000000);
}

// The fixed temporary file, locked. Until the file is renamed into place its name is
// removed again when the save gives up, so that a refused save leaves nothing behind.
struct SaveTurn {
    UniqueFd fd;
    std::filesystem::path name;

    SaveTurn(int locked, std::filesystem::path fixed) : fd(locked), name(std::move(fixed)) {}
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;
    ~SaveTurn() {
        if (fd.get() >= 0) {
            ::unlink(name.c_str());
        }
    }
};

// Saves take turns on their temporary file, never on the folder: a mover holds its source
// folder's lock for its whole run, and a task may move files out of the very folder the
// settings lie in, so a save waiting for the folder would wait for the move. The file is
// hidden, which no mover moves, and closed to everyone but its owner, so nobody else can
// open it to hold the turn. A save that waited while the one before renamed the file into
// place finds the name leading elsewhere and takes its turn on the next file: every such
// retry means another save was done, so the loop always gets on. Nothing when the fixed
// name is no file of ours (a link, another user's file, a folder): then there is no turn.
std::unique_ptr<SaveTurn> TakeTurn(const std::filesystem::path& temporary) {
    for (;;) {
        UniqueFd fd(::open(temporary.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat info {};
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || info.st_nlink != 1) {
            return nullptr;
        }
        int locked = 0;
        while ((locked = ::flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat byName {};
        if (locked != 0) {
            return nullptr;
        }
        if (::lstat(temporary.c_str(), &byName) == 0 && SameFile(byName, info)) {
            return std::make_unique<SaveTurn>(fd.Release(), temporary);
        }
    }
}

// The permissions a new file gets from its creator's mask, which cannot be read without
// changing it for every thread but through the process's status.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 0644;
}

// The folder's entry for the new name reaches the disk too; without it a crash right
// after the rename could bring back the old file.
void SyncFolder(const std::filesystem::path& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

// An administrator passes every access check, so for one the file's own write bits
// decide, as its execute bits do for running it: a file nobody may write is one its owner
// chose to keep as it is, and replacing it by a rename would ignore that.
bool MayWrite(const std::filesystem::path& file, const struct stat& info) {
    if (::geteuid() == 0) {
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    }
    return ::access(file.c_str(), W_OK) == 0;
}

}  // namespace

FileContent ReadFileBytes(const std::filesystem::path& file) {
    // Opening a named pipe waits for a writer unless told not to. Only a regular file is
    // read, on which not waiting changes nothing.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return {errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed, {}};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {FileReadStatus::Failed, {}};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {FileReadStatus::Failed, {}};
        }
        if (got == 0) {
            return {FileReadStatus::Read, std::move(bytes)};
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool RewriteFile(const std::filesystem::path& file,
                 const std::function<std::optional<std::string>(FileContent)>& rewrite) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::absolute(file, error);
    // Links are followed by hand, since a link to a file yet to be made must work too.
    struct stat link {};
    for (int hops = 0; !error && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
         ++hops) {
        if (hops == 40) {
            return false;
        }
        target = target.parent_path() / std::filesystem::read_symlink(target, error);
    }
    if (error) {
        return false;
    }
    const std::filesystem::path folder = target.parent_path();

    const std::unique_ptr<SaveTurn> turn = TakeTurn(FixedTemporaryFile(target));

    FileContent content = ReadFileBytes(target);
    if (content.status == FileReadStatus::Failed) {
        return false;
    }
    struct stat existing {};
    const bool exists =
        content.status == FileReadStatus::Read && ::stat(target.c_str(), &existing) == 0;
    if (exists && !MayWrite(target, existing)) {
        return false;
    }
    const std::optional<std::string> bytes = rewrite(std::move(content));
    if (!bytes) {
        return false;
    }

    const std::filesystem::path temporary = turn ? turn->name : UniqueTemporaryFile(target);
    UniqueFd fd(turn ? turn->fd.Release()
                     : ::open(temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return false;
    }
    // A file of the turn may hold what a killed writer left.
    bool ok = ::ftruncate(fd.get(), 0) == 0;
    if (!exists) {
        ok = ok && ::fchmod(fd.get(), NewFileMode()) == 0;
    } else {
        ok = ok && ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
        // Only an administrator can hand the file back to its owner; for everyone else
        // the file already belongs to them.
        if (ok && ::geteuid() == 0) {
            ok = ::fchown(fd.get(), existing.st_uid, existing.st_gid) == 0;
        }
    }
    ok = ok && WriteAll(fd.get(), *bytes) == 0 && ::fsync(fd.get()) == 0;
    // Renamed and removed while the turn is still held, so that no other save writes into
    // the file meanwhile.
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    ok = fd.Close() && ok;
    if (!ok) {
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace tavrel
