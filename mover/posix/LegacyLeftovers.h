#pragma once

#include <string>
#include <vector>

#include "EarlierMoves.h"
#include "MoveFolder.h"
#include "MoveOutcome.h"

namespace tavrel {

// Earlier movers kept their journals and partial copies in the target folder itself, under
// names of their process number and a serial (`.tavrel-journal-4242-0`). A move one of
// them left half done is still finished once, and its partial copies are removed: both
// only where they are this user's own, closed to others, under one name, and no longer
// locked by a running mover. Anything else under such a name may have been put there by
// another user to mislead a mover, and is left alone.

// Finishes the earlier movers' journals about `source` in `target` and removes their
// partial copies there. A journal about another folder is left to that folder's mover.
LegacyLeftovers SettleLegacyLeftovers(const MoveFolder& source, const MoveFolder& target);

}  // namespace tavrel
