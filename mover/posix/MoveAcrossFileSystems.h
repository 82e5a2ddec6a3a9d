#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FileStamp.h"
#include "MatchingEntries.h"
#include "MoveCommand.h"
#include "MoveFolder.h"
#include "MoveSystem.h"
#include "MoverReason.h"
#include "StateFolder.h"

namespace tavrel {

// Moves files from `source` into `target` on another file system, keeping their names
// (or, where `command` keeps both files of one name, under the next free numbered one):
// copy each, held still (SourceHold), into a hidden partial file, flush the copies to disk,
// give them their names without replacing, make the names durable, and only then remove
// the sources, journalled in the private `state` folder so that a kill between the two is
// finished later. Killed at any moment, every file stays whole in the source, in the
// target, or in both until the next run.
//
// Returns, for each entry in order, nothing when it moved (and `moved` was told), else why
// it stayed.
std::vector<std::optional<MoverReason>> MoveAcrossFileSystems(
    const MoveFolder& source, const std::vector<const MatchingEntry*>& entries,
    const MoveFolder& target, const StateFolder& state, const MoveCommand& command,
    const FileMoved& moved);

}  // namespace tavrel
