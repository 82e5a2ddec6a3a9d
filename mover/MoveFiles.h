#pragma once

#include <functional>

#include "MoveCommand.h"
#include "MoveOutcome.h"

namespace tavrel {

// Moves every file of the source folder that matches the pattern into the target
// folder, keeping its name. A name already taken in the target is never replaced, and
// the target must be an existing folder: unlike the Windows interpreter, a missing
// target never turns into a new name for a lone file.
// `tell` is given the outcome as soon as it is known, while what a killed run leaves for
// the next to report is still kept: a mover killed while it tells, before the program got
// the whole report, loses no move from the history.
MoveOutcome MoveMatchingFiles(const MoveCommand& command,
                              const std::function<void(const MoveOutcome&)>& tell);

// What MoveMatchingFiles would do now, found by the same matching and the same checks,
// without changing anything: the files that would move and those that would stay, and
// why. It takes its turn on the source folder as a move does.
MoveOutcome PreviewMatchingFiles(const MoveCommand& command);

}  // namespace tavrel
