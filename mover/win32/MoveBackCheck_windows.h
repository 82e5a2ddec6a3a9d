#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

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

// What the files `names`, just moved into the folder open as `targetFolder` (under their
// names, or those `placedAs` gives), look like there, for the history to keep. `known` holds
// those already read on the way; a name no longer there is left out.
std::map<std::string, FileStamp> StampsOfMoved(HANDLE targetFolder,
                                               const std::vector<std::string>& names,
                                               const std::map<std::string, std::string>& placedAs,
                                               std::map<std::string, FileStamp> known);

}  // namespace tavrel
