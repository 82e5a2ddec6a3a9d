/*
 * Adds each outcome to exactly one of three counters.
 */
#include "PassTally.h"

namespace tavrel {

void PassTally::Count(Outcome outcome) {
    if (outcome == Outcome::Moved) {
        ++moved;
    } else if (IsProblem(outcome)) {
        ++problems;
    } else {
        // Any outcome neither moved nor a problem lands here.
        ++waiting;
    }
}

}  // namespace tavrel
