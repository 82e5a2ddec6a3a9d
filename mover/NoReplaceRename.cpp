#include "NoReplaceRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace tavrel {

int RenameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName) {
    if (renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
    // The kernel or the file system cannot refuse to replace in a rename. A hard link
    // can: it fails when the name exists. Killed between link and unlink, the file is
    // left under both names, never under neither.
    if (linkat(fromDir, fromName, toDir, toName, 0) != 0) {
        return errno;
    }
    if (unlinkat(fromDir, fromName, 0) != 0) {
        const int unlinkError = errno;
        unlinkat(toDir, toName, 0);
        return unlinkError;
    }
    return 0;
}

}  // namespace tavrel
