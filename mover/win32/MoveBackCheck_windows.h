#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "FileStamp.h"
#include "FolderFiles_windows.h"
#include "MoverReason.h"

namespace tavrel {

// What the file of `status`, open as `file`, looks like, as the history keeps it: its size
// and its last write time, in seconds and nanoseconds since 1970 as on every system, and
// which file it is (its volume and index) with the time it last changed, read through
// `file`.
FileStamp StampOf(const FileStatus& status, HANDLE file);

// A file moved back is moved only while it is what the move left in its target folder, the
// same file unchanged since (StillAsStamped): `status` is read under the hold `file` that
// keeps it still while it moves. Nothing when it may move (or when nothing is `expected`),
// else why it stays.
std::optional<MoverReason> ChangedSinceMoved(const FileStatus& status, HANDLE file,
                                             const std::optional<FileStamp>& expected);

// How the file `name` of the folder open as `folder` looks, for the history to keep;
// nothing when it is no longer there.
std::optional<FileStamp> StampInFolder(HANDLE folder, const std::string& name);

}  // namespace tavrel
