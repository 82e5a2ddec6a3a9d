#include "MoveAcrossFileSystems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "CopyContents.h"
#include "MoveReasons.h"
#include "NoReplaceRename.h"
#include "PartialFile.h"
#include "UniqueFd.h"

namespace tavrel {

namespace {

bool SameContentStamp(const struct stat& before, const struct stat& after) {
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec &&
           before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The source is removed only while its name still leads to the file that was copied and
// that file is unchanged: a file saved over it meanwhile has not been copied.
std::optional<std::string> RemoveCopiedSource(int sourceDir, const std::string& name, int source,
                                              const struct stat& copied) {
    struct stat now {};
    struct stat byName {};
    if (fstat(source, &now) != 0 || !SameContentStamp(copied, now) ||
        fstatat(sourceDir, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(copied, byName)) {
        return std::string(ChangedAfterCopyReason);
    }
    if (unlinkat(sourceDir, name.c_str(), 0) != 0) {
        return KeptInBothReason(errno);
    }
    return std::nullopt;
}

// Permissions and times travel with the file, as they do in a rename. Some file systems
// (those of most memory cards) cannot hold Unix permissions: the content is what counts,
// so a refusal there does not stop the move.
int WriteDurableCopy(int source, int target, const struct stat& before) {
    if (const int error = CopyContents(source, target); error != 0) {
        return error;
    }
    fchmod(target, before.st_mode & 07777);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    futimens(target, times);
    return fsync(target) == 0 ? 0 : errno;
}

// Gives the copy its final name and makes that name durable; nothing when done.
std::optional<std::string> PutInPlace(PartialFile& partial, int targetDir,
                                      const std::string& name) {
    const int error = RenameNoReplace(targetDir, partial.name().c_str(), targetDir, name.c_str());
    if (error == EEXIST) {
        return std::string(TargetExistsReason);
    }
    if (error != 0) {
        return SystemReason(error);
    }
    partial.Release();
    if (fsync(targetDir) != 0) {
        return KeptInBothReason(errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> MoveFileAcrossFileSystems(int sourceDir, const std::string& name,
                                                     int targetDir) {
    struct stat existing {};
    if (fstatat(targetDir, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::string(TargetExistsReason);
    }
    const UniqueFd source(openat(sourceDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat before {};
    if (!source || fstat(source.get(), &before) != 0) {
        return SystemReason(errno);
    }
    if (!S_ISREG(before.st_mode)) {
        return std::string(NotAFileReason);
    }
    int error = 0;
    PartialFile partial = PartialFile::Create(targetDir, error);
    if (!partial) {
        return SystemReason(error);
    }
    error = WriteDurableCopy(source.get(), partial.fd(), before);
    if (error != 0) {
        return SystemReason(error);
    }
    struct stat after {};
    struct stat copy {};
    if (fstat(source.get(), &after) != 0 || !SameContentStamp(before, after)) {
        return std::string(ChangedWhileCopiedReason);
    }
    if (fstat(partial.fd(), &copy) != 0 || copy.st_size != before.st_size) {
        return std::string(IncompleteCopyReason);
    }
    if (auto problem = PutInPlace(partial, targetDir, name)) {
        return problem;
    }
    return RemoveCopiedSource(sourceDir, name, source.get(), before);
}

std::optional<std::string> MoveLinkAcrossFileSystems(int sourceDir, const std::string& name,
                                                     int targetDir) {
    struct stat link {};
    if (fstatat(sourceDir, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
        return SystemReason(errno);
    }
    std::vector<char> destination(static_cast<std::size_t>(link.st_size) + 1);
    const ssize_t length =
        readlinkat(sourceDir, name.c_str(), destination.data(), destination.size());
    if (length < 0) {
        return SystemReason(errno);
    }
    if (static_cast<std::size_t>(length) >= destination.size()) {
        return std::string(ChangedWhileCopiedReason);
    }
    destination[static_cast<std::size_t>(length)] = '\0';
    // A new link appears whole under its name and is refused if the name exists.
    if (symlinkat(destination.data(), targetDir, name.c_str()) != 0) {
        return errno == EEXIST ? std::string(TargetExistsReason) : SystemReason(errno);
    }
    if (fsync(targetDir) != 0) {
        return KeptInBothReason(errno);
    }
    if (unlinkat(sourceDir, name.c_str(), 0) != 0) {
        return KeptInBothReason(errno);
    }
    return std::nullopt;
}

}  // namespace tavrel
