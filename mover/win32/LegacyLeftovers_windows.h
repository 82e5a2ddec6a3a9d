#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "EarlierMoves.h"
#include "InterruptedMove_windows.h"
#include "MoveOutcome.h"

namespace tavrel {

// Earlier movers kept their journals and partial copies in the target folder itself, under
// names of their process number and a serial (`.tavrel-journal-4242-0`). A move one of
// them left half done is still finished once, and its partial copies are removed: both
// only where they are this user's own (IsOwnFile), no longer held by a running mover.
// Anything else under such a name is left alone and reported.

// Finishes the earlier movers' journals about `own` in the folder open as `targetFolder`,
// and removes their partial copies there.
LegacyLeftovers SettleLegacyLeftovers(HANDLE targetFolder, const SourceFolder& own);

}  // namespace tavrel
