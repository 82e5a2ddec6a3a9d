#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "DriveJournal_windows.h"
#include "FileStamp.h"
#include "FolderEntries_windows.h"
#include "MoveCommand.h"
#include "MoverReason.h"
#include "StateFolder_windows.h"

namespace tavrel {

// The target folder of a move across drives: open, the volume it lies on and its path as
// the task names it; and the user's private state folder, open, where the journal goes.
struct TargetFolder {
    HANDLE handle = nullptr;
    DWORD volume = 0;
    std::string path;
    const StateFolder* state = nullptr;
};

// What became of one file: nothing when it moved, with `stamp` its look in the target
// folder and `placed` its name there, else why it stayed.
struct AcrossDrivesOutcome {
    std::optional<MoverReason> problem;
    std::optional<FileStamp> stamp;
    std::string placed;
};

// Moves files from `source` into the folder `target` on another drive, keeping their
// names (or, where `command` keeps both files of one name, taking the next free numbered
// one). Each file, held so that nobody writes, renames or removes it meanwhile
// (SourceHandle), is copied into a hidden partial file of the mover's own, with its times
// and attributes, and flushed to disk. The files go in batches: once a batch is copied,
// the journal names its copies, they get their names without replacing anything, and only
// then are the sources removed through the handles the mover holds, so a file put under a
// source's name meanwhile can never be removed instead. A mover killed at any moment
// leaves every file whole in the source, the target, or both until the next run of the
// task finishes the move.
//
// Moving a file back, it goes only while it looks as `command.unchanged`
// (ChangedSinceMoved). Returns, for each entry in order, what became of it.
std::vector<AcrossDrivesOutcome> MoveAcrossDrives(const SourceFolder& source,
                                                  const std::vector<const FolderEntry*>& entries,
                                                  const TargetFolder& target,
                                                  const MoveCommand& command);

// Why a file held as `hold` could not be moved to another drive even before it is copied:
// it is read-only, and this system cannot remove a read-only file (before Windows 10
// 1809), so it would stay in both folders. Nothing when it can go.
std::optional<MoverReason> CannotLeaveItsDrive(HANDLE hold, const FileStatus& status);

}  // namespace tavrel
