#include "MoveFiles.h"

#include "MoveLoop.h"

#ifdef _WIN32
#include "MoveSystem_windows.h"
#else
#include "MoveSystem_posix.h"
#endif

namespace tavrel {

namespace {

#ifdef _WIN32
using NativeMoveSystem = WindowsMoveSystem;
#else
using NativeMoveSystem = PosixMoveSystem;
#endif

}  // namespace

MoveOutcome MoveMatchingFiles(const MoveCommand& command,
                              const std::function<void(const MoveOutcome&)>& tell) {
    // The system's log of this run's moves outlives the run until the outcome was told.
    NativeMoveSystem system(command, false);
    MoveOutcome outcome = RunMove(system, command, false);
    tell(outcome);
    return outcome;
}

MoveOutcome PreviewMatchingFiles(const MoveCommand& command) {
    NativeMoveSystem system(command, true);
    return RunMove(system, command, true);
}

}  // namespace tavrel
