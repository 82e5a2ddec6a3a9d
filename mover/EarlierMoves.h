#pragma once

#include <set>
#include <string>
#include <vector>

#include "MoveOutcome.h"
#include "TargetNames.h"

namespace tavrel {

// What the leftovers of older movers in a target folder came to.
struct LegacyLeftovers {
    std::vector<std::string> finished;  // moves out of the task's own source folder
    // Files that stay where they are: leftovers that are not this mover's to touch (at most
    // a few named one by one, the rest summed up), and files put aside that wait for their
    // names.
    std::vector<NotMoved> stayed;
};

// What the journals killed movers left came to.
struct InterruptedMoves {
    std::vector<PlacedFile> finished;  // moves out of the task's source folder
    // Files put aside that wait for their names, and sources another task's stopped move
    // has copied already, which wait for that task.
    std::vector<NotMoved> stayed;
    std::set<std::string> held;  // the names of those sources: this task must not move them
};

}  // namespace tavrel
