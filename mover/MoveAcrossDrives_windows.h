#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "FileStamp.h"
#include "FolderEntries_windows.h"
#include "MoveJournal_windows.h"

namespace tavrel {

// Moves files from `source` into the folder open as `targetFolder` on another drive,
// keeping their names. Each file, held so that nobody writes, renames or removes it
// meanwhile (SourceHold), is copied into a hidden partial file of the mover's own, with
// its times and attributes, flushed to disk, given its name without replacing anything,
// and only then removed through the handle the mover holds, so a file put under the
// source's name meanwhile can never be removed instead. The journal names the copy
// getting its name, so a mover killed at any moment leaves every file whole in the source,
// the target, or both until the next run of the task finishes the move.
//
// Moving a file back, it goes only while it looks as `expected` (ChangedSinceMoved).
// Returns, for each entry in order, nothing when it moved, else why it stayed.
std::vector<std::optional<std::string>> MoveAcrossDrives(
    const SourceFolder& source, const std::vector<const FolderEntry*>& entries, HANDLE targetFolder,
    const std::optional<FileStamp>& expected);

// Why a file held as `hold` could not be moved to another drive even before it is copied:
// it is read-only, and this system cannot remove a read-only file (before Windows 10
// 1809), so it would stay in both folders. Nothing when it can go.
std::optional<std::string> CannotLeaveItsDrive(HANDLE hold, const FileStatus& status);

}  // namespace tavrel
