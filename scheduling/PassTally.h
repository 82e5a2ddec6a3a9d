#pragma once

#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// How one pass went, counted over every event its movers reported (a problem that came
// back counts at every pass, though the history records it once).
struct PassTally {
    int moved = 0;
    int waiting = 0;   // put off to a later pass, which is no problem
    int problems = 0;  // files that stayed, tasks that failed or got no move
    // The problems the history recorded as new at this pass: a wait lasting past its limit
    // among them, though the tally counted it as waiting.
    std::vector<HistoryEvent> newProblems;

    void Count(Outcome outcome);
};

}  // namespace tavrel
