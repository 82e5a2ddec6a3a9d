#pragma once

#include <string>
#include <vector>

#include "MoveFolder.h"
#include "MoveOutcome.h"

namespace tavrel {

// Earlier movers kept their journals and partial copies in the target folder itself, under
// names of their process number and a serial (`.tavrel-journal-4242-0`). A move one of
// them left half done is still finished once, and its partial copies are removed: both
// only where they are this user's own, closed to others, under one name, and no longer
// locked by a running mover. Anything else under such a name may have been put there by
// another user to mislead a mover, and is left alone.

// What the leftovers of earlier movers in a target folder came to.
struct LegacyLeftovers {
    std::vector<std::string> finished;  // moves out of the task's own source folder
    // Files that stay where they are: leftovers that are not this mover's to touch (at most
    // a few named one by one, the rest summed up), and files put aside that wait for their
    // names.
    std::vector<NotMoved> stayed;
};

// Finishes the earlier movers' journals about `source` in `target` and removes their
// partial copies there. A journal about another folder is left to that folder's mover.
LegacyLeftovers SettleLegacyLeftovers(const MoveFolder& source, const MoveFolder& target);

}  // namespace tavrel
