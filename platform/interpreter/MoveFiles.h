#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "MoveCommand.h"

namespace tavrel {

struct NotMoved {
    std::string name;
    std::string reason;
};

struct MoveOutcome {
    // Set when nothing was tried: a folder is missing or unreadable, both folders are
    // one, or no file matches.
    std::string error;
    std::size_t moved = 0;
    std::vector<NotMoved> notMoved;

    bool Succeeded() const { return error.empty() && notMoved.empty(); }
};

// Moves every file of the source folder that matches the pattern into the target
// folder, keeping its name. A name already taken in the target is never replaced, and
// the target must be an existing folder: unlike the Windows interpreter, a missing
// target never turns into a new name for a lone file.
MoveOutcome MoveMatchingFiles(const MoveCommand& command);

}  // namespace tavrel
