/*
 * Asks the kernel for a rename that refuses to replace, and falls back to a placeholder file only
 * on EINVAL or ENOSYS; other errors go straight to the caller.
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

int RenameOverPlaceholder(int fromDir, const char* fromName, int toDir, const char* toName) {
    struct stat placeholder {};
    {
        const UniqueFd fd(
            openat(toDir, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd || fstat(fd.get(), &placeholder) != 0) {
            return errno;
        }
    }
    if (renameat(fromDir, fromName, toDir, toName) == 0) {
        return 0;
    }
    // Saved before the cleanup calls below can overwrite errno.
    const int error = errno;
    struct stat now {};
    // The name may lead to another file by now, so it is removed only while it is still the
    // placeholder made here.
    if (StatusOf(toDir, toName, now) && SameFile(now, placeholder)) {
        unlinkat(toDir, toName, 0);
    }
    return error;
}

}  // namespace

int RenameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName) {
    if (renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    return error == EINVAL || error == ENOSYS
               ? RenameOverPlaceholder(fromDir, fromName, toDir, toName)
               : error;
}

}  // namespace tavrel
