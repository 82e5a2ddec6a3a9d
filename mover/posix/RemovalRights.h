#pragma once

#include <sys/stat.h>

#include "MoveFolder.h"

namespace tavrel {

// Across disks a source is removed once its copy is in place. A copy whose source could
// not be removed then would leave the file in both folders at every pass, so this is
// asked before anything is copied.

// Whether the folder lets this user remove files at all (a read-only disk or folder does
// not): 0, or the errno value that says why not. Asked once per run.
int FolderRemovalError(const MoveFolder& source);

// Whether `file` may be removed from the folder, given what FolderRemovalError said: in a
// folder with the sticky bit (as /tmp) only the file's owner, the folder's owner and root
// may remove a file.
int RemovalError(const MoveFolder& source, int folderError, const struct stat& file);

}  // namespace tavrel
