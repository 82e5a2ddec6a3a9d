#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FileStamp.h"
#include "MatchingEntries.h"
#include "MoveFolder.h"
#include "StateFolder.h"

namespace tavrel {

// What became of one file moved across file systems: nothing in `problem` when it moved,
// and then how it looks in the target folder.
struct CopiedMove {
    std::optional<std::string> problem;
    std::optional<FileStamp> stamp;
};

// Moves files from `source` into `target` on another file system, keeping their names:
// copy each, held still (SourceHold), into a hidden partial file, flush the copies to disk,
// give them their names without replacing, make the names durable, and only then remove
// the sources, journalled in the private `state` folder so that a kill between the two is
// finished later. Killed at any moment, every file stays whole in the source, in the
// target, or in both until the next run.
//
// Returns, for each entry in order, what became of it.
std::vector<CopiedMove> MoveAcrossFileSystems(const MoveFolder& source,
                                              const std::vector<MatchingEntry>& entries,
                                              const MoveFolder& target, const StateFolder& state);

}  // namespace tavrel
