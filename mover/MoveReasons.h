#pragma once

#include <string>

#include "EnglishReasons.h"
#include "MoverReason.h"

namespace tavrel {

// Why a move did not begin: which of its folders.
enum class FolderRole { Source, Target };

// The folder of `role` named `path` could not be opened (`error`): missing, no folder, or
// another failure; or (`reading`) its status or listing could not be read.
MoverReason FolderError(FolderRole role, const std::string& path, int error, bool reading = false);

// The reasons below take the system's error code (SystemErrorText.h).

// A failure of the system before the file was in place: it stays in the source folder.
MoverReason SystemReason(int error);

// A file this user may not remove from the source folder (a read-only disk, a folder
// without write permission): it is not copied, since it would stay in both folders.
MoverReason CannotRemoveReason(int error);

// A failure after the copy was in place: the file is kept in both folders.
MoverReason KeptInBothReason(int error);

}  // namespace tavrel
