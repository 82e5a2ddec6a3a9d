#pragma once

#include "MoverReason.h"

namespace tavrel {

// Movers working on one source folder take turns for their whole run, so that two tasks
// matching the same files (`*.jpg` and `*.*`) never move one file twice. The turn is a
// lock on the folder, which the system releases when its mover ends, even killed.
// Where the file system has no locks, movers go on without turns: the leases on the
// files still keep two of them from taking one file at once.

// How long a mover waits for its turn before it leaves its files to a later pass: long
// enough for the mover of an overlapping task started in the same pass, short enough that
// movers started pass after pass behind a long move (or a lock somebody else holds on
// the folder) never pile up.
inline constexpr unsigned TurnWaitSeconds = 5;

// Waits until the folder's turn is this mover's, for at most TurnWaitSeconds. No reason
// when it is; else why the move waits for a later pass: another mover is at work, or
// another program holds the folder's lock (anyone who may read a folder may lock it),
// named where the system tells which.
MoverReason WaitForTurn(int folder);

}  // namespace tavrel
