/*
 * Tells from the source folder's permissions and sticky bit, without trying it, whether a file
 * could be removed.
 */
#include "RemovalRights.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tavrel {

int FolderRemovalError(const MoveFolder& source) {
    // AT_EACCESS asks for the effective user, whom the system also judges an unlink by.
    return faccessat(source.fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int RemovalError(const MoveFolder& source, int folderError, const struct stat& file) {
    if (folderError != 0) {
        return folderError;
    }
    const uid_t user = geteuid();
    const bool mayRemove = (source.status.st_mode & S_ISVTX) == 0 || user == 0 ||
                           file.st_uid == user || source.status.st_uid == user;
    return mayRemove ? 0 : EPERM;
}

}  // namespace tavrel
