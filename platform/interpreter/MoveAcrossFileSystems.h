#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MatchingEntries.h"

namespace tavrel {

// Moves files and links to files from folder `sourceDir` into folder `targetDir` on
// another file system, keeping their names: copy each into a hidden partial file, flush
// it to disk, rename it into place without replacing, make the names durable, and only
// then remove the sources. Links are recreated as links, never followed. Killed at any
// moment, every file stays whole in the source, in the target, or in both.
//
// Returns, for each entry in order, nothing when it moved, else why it stayed.
std::vector<std::optional<std::string>> MoveAcrossFileSystems(
    int sourceDir, const std::vector<MatchingEntry>& entries, int targetDir);

}  // namespace tavrel
