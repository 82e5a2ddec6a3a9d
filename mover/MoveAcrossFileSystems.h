#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MatchingEntries.h"
#include "MoveJournal.h"

namespace tavrel {

// Moves files from `source` into folder `targetDir` on another file system, keeping their
// names: copy each, held still (SourceHold), into a hidden partial file, flush the copies
// to disk, give them their names without replacing, make the names durable, and only
// then remove the sources, journalled so that a kill between the two is finished later.
// Killed at any moment, every file stays whole in the source, in the target, or in both
// until the next run.
//
// Returns, for each entry in order, nothing when it moved, else why it stayed.
std::vector<std::optional<std::string>> MoveAcrossFileSystems(
    const SourceFolder& source, const std::vector<MatchingEntry>& entries, int targetDir);

}  // namespace tavrel
