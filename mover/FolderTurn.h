#pragma once

namespace tavrel {

// Movers working on one source folder take turns for their whole run, so that two tasks
// matching the same files (`*.jpg` and `*.*`) never move one file twice. The turn is a
// lock on the folder, which the system releases when its mover ends, even killed.
// Where the file system has no locks, movers go on without turns: the leases on the
// files still keep two of them from taking one file at once.

// Waits until the folder's turn is this mover's.
void WaitForTurn(int folder);

// Takes the folder's turn if no mover has it; false otherwise.
bool TryTurn(int folder);

}  // namespace tavrel
