/*
 * Looks names up without following links and compares them with an open file by device and inode;
 * the answer holds only for the moment of asking.
 */
#include "FileIdentity.h"

#include <fcntl.h>

namespace tavrel {

bool StatusOf(int folder, const char* name, struct stat& status) {
    return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool NameLeadsTo(int folder, const char* name, int fd, struct stat& status) {
    struct stat byName {};
    return StatusOf(folder, name, byName) && fstat(fd, &status) == 0 && SameFile(byName, status);
}

}  // namespace tavrel
