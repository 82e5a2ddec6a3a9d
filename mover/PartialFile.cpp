/*
 * Creates locked working files and finds those whose writer has died. Both sides follow one
 * protocol: open the file, lock it, then check that the name still leads to the locked file, since
 * it may have been removed or replaced between the two steps. A run lists the folder once with
 * MoversFileNames and passes the names to ForEachAbandonedFile, which picks out one prefix and
 * leaves the handling to its visitor.
 */
#include "PartialFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "FileIdentity.h"

namespace tavrel {

namespace {

constexpr int MaxNameAttempts = 1000;

}  // namespace

std::vector<std::string> MoversFileNames(int folder) {
    std::vector<std::string> names;
    // A fresh descriptor, because closedir closes the one it was given and listing moves its read
    // position; the caller's `folder` keeps both.
    const int listFd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return names;
    }
    DIR* listing = fdopendir(listFd);
    if (listing == nullptr) {
        close(listFd);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        if (std::string_view(entry->d_name).starts_with(MoversPrefix)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(listing);
    return names;
}

PartialFile::PartialFile(int folder, UniqueFd fd, std::string name)
    : folder_(folder), fd_(std::move(fd)), name_(std::move(name)) {}

// The name is emptied explicitly, so the moved-from object has nothing to remove when it is
// destroyed.
PartialFile::PartialFile(PartialFile&& other) noexcept
    : folder_(other.folder_), fd_(std::move(other.fd_)), name_(std::exchange(other.name_, {})) {}

PartialFile& PartialFile::operator=(PartialFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is removed while its folder, descriptor and name are still at hand.
        Remove();
        folder_ = other.folder_;
        fd_ = std::move(other.fd_);
        name_ = std::exchange(other.name_, {});
    }
    return *this;
}

void PartialFile::Remove() {
    if (fd_ && !name_.empty()) {
        unlinkat(folder_, name_.c_str(), 0);
    }
    name_.clear();
}

PartialFile PartialFile::Create(int folder, int& error, std::string_view prefix) {
    // Shared by all calls in the process and not guarded, so Create must not run in two threads at
    // once. Process 4321 starts with ".tavrel-partial-4321-0", then takes "-1", and a name that is
    // already taken just moves on to the next number.
    static unsigned serial = 0;
    const std::string stem = std::string(prefix) + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        std::string name = stem + std::to_string(serial++);
        UniqueFd fd(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd) {
            if (errno == EEXIST) {
                continue;
            }
            error = errno;
            return PartialFile(folder, UniqueFd(), {});
        }
        // A cleaner may have taken the file for abandoned between its creation and the
        // lock; once locked and still under its name, no cleaner can take it any more.
        // Where the file system has no locks, the copy goes on unlocked: a cleaner
        // cannot lock it either, so it leaves the file alone.
        flock(fd.get(), LOCK_EX);
        struct stat status {};
        // When the name no longer leads to this file, the descriptor closes at the end of the
        // round and the next number is tried.
        if (NameLeadsTo(folder, name.c_str(), fd.get(), status)) {
            return PartialFile(folder, std::move(fd), std::move(name));
        }
    }
    error = EEXIST;
    return PartialFile(folder, UniqueFd(), {});
}

std::vector<std::string> ForEachAbandonedFile(
    int folder, const std::vector<std::string>& names, std::string_view prefix,
    const std::function<void(const std::string& name, int fd, const struct stat& status)>& visit) {
    std::vector<std::string> leftAlone;
    for (const std::string& name : names) {
        if (!name.starts_with(prefix)) {
            continue;
        }
        // O_NONBLOCK keeps a FIFO under such a name from holding up the run, and O_NOFOLLOW
        // refuses a symbolic link.
        const UniqueFd fd(
            openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
            !NameLeadsTo(folder, name.c_str(), fd.get(), status)) {
            continue;
        }
        if (S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1) {
            // The lock lasts only for this call: the descriptor closes at the end of the round, so
            // a visitor must not keep it.
            visit(name, fd.get(), status);
        } else {
            leftAlone.push_back(name);
        }
    }
    return leftAlone;
}

std::vector<std::string> RemoveAbandonedPartialFiles(int folder,
                                                     const std::vector<std::string>& names) {
    return ForEachAbandonedFile(folder, names, PartialPrefix,
                                [folder](const std::string& name, int, const struct stat&) {
                                    unlinkat(folder, name.c_str(), 0);
                                });
}

}  // namespace tavrel
