#pragma once

#include <optional>
#include <string>

#include "JournalEntry.h"
#include "MoveFolder.h"
#include "RemoveIfStill.h"

namespace tavrel {

// What finishing one journal entry of a killed mover came to.
struct FinishedEntry {
    bool moved = false;  // its source removed here
    // A file put aside by the killed mover that could not get its name back: the name it
    // waits under.
    std::optional<std::string> waitingAs;
};

// Finishes the move of `entry`, from `source` to `target`, that a killed mover left
// half done: where the target still holds exactly the copy and the source is unchanged
// since, the source is removed; where another program has the source open meanwhile, the
// copy is taken back instead. Files the killed mover put aside, under `removing` in the
// source folder and `withdrawn` in the target folder, are settled first.
FinishedEntry FinishEntry(const MoveFolder& source, const MoveFolder& target,
                          const JournalEntry& entry, AsideName& removing, AsideName& withdrawn);

}  // namespace tavrel
