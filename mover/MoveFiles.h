#pragma once

#include "MoveCommand.h"
#include "MoveOutcome.h"

namespace tavrel {

// Moves every file of the source folder that matches the pattern into the target
// folder, keeping its name. A name already taken in the target is never replaced, and
// the target must be an existing folder: unlike the Windows interpreter, a missing
// target never turns into a new name for a lone file.
MoveOutcome MoveMatchingFiles(const MoveCommand& command);

// What MoveMatchingFiles would do now, found by the same matching and the same checks,
// without changing anything: the files that would move and those that would stay, and
// why. It takes its turn on the source folder as a move does.
MoveOutcome PreviewMatchingFiles(const MoveCommand& command);

}  // namespace tavrel
