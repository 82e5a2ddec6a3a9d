/*
 * Each rename is first asked of the kernel with RENAME_NOREPLACE, and only EINVAL or ENOSYS leads
 * on to a fallback. For RenameNoReplace that is an empty file that claims the name and is then
 * renamed over; for RenameToUnguessable it is a plain rename. Both return 0 or the errno value.
 */
#include "NoReplaceRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "FileIdentity.h"
#include "UniqueFd.h"

namespace tavrel {

namespace {

// Other errors, such as EEXIST or EXDEV, are answers about this very rename and go back to the
// caller as they are.
bool RefusesNothing(int error) {
    return error == EINVAL || error == ENOSYS;
}

int RenameOverPlaceholder(int fromDir, const char* fromName, int toDir, const char* toName,
                          const PlaceholderMade& made) {
    // Found free just before it is recorded as about to be held, so that an empty file
    // under the name with no more than that record is the mover's own.
    struct stat taken {};
    if (StatusOf(toDir, toName, taken)) {
        return EEXIST;
    }
    if (const int error = made ? made(nullptr) : 0; error != 0) {
        return error;
    }
    struct stat placeholder {};
    {
        // O_EXCL makes the claim atomic: an entry that took the name since the check above makes
        // this fail with EEXIST.
        const UniqueFd fd(
            openat(toDir, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd || fstat(fd.get(), &placeholder) != 0) {
            return errno;
        }
    }
    int error = made ? made(&placeholder) : 0;
    if (error == 0) {
        if (renameat(fromDir, fromName, toDir, toName) == 0) {
            return 0;
        }
        error = errno;
    }
    // The empty file is taken away again after a failure, but only while the name still leads to
    // that same file, not to one put there since.
    struct stat now {};
    if (StatusOf(toDir, toName, now) && SameFile(now, placeholder)) {
        unlinkat(toDir, toName, 0);
    }
    return error;
}

}  // namespace

int RenameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName,
                    const PlaceholderMade& made) {
    if (renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    return RefusesNothing(error) ? RenameOverPlaceholder(fromDir, fromName, toDir, toName, made)
                                 : error;
}

int RenameToUnguessable(int folder, const char* fromName, const char* toName) {
    if (renameat2(folder, fromName, folder, toName, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    if (!RefusesNothing(error)) {
        return error;
    }
    return renameat(folder, fromName, folder, toName) == 0 ? 0 : errno;
}

bool NameTaken(int folder, const std::string& name) {
    struct stat existing {};
    // Only ENOENT proves the name free; a folder that cannot be searched (EACCES), for one, counts
    // as taken.
    return fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

}  // namespace tavrel
