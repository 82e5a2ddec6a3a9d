#pragma once

#include <optional>
#include <string>

#include "FileStamp.h"
#include "MatchingEntries.h"
#include "SourceHold.h"

namespace tavrel {

// A file moved back is moved only while it is what the move left in its target folder:
// its size and modification time and, where the move recorded them, the same file with the
// same change time (StillAsStamped), read under the hold that keeps it still while it
// moves. Nothing when it may move (or when the entry expects nothing), else why it stays.
std::optional<MoverReason> ChangedSinceMoved(const SourceHold& hold, const MatchingEntry& entry);

// What the file of `status` looks like; which file it is only where its file system keeps
// its number (`lastingNumbers`).
FileStamp StampOf(const struct stat& status, bool lastingNumbers);

}  // namespace tavrel
