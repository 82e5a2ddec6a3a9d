#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "EarlierMoves.h"
#include "InterruptedMove_windows.h"
#include "MoveOutcome.h"
#include "OwnFiles_windows.h"
#include "TargetNames.h"

namespace tavrel {

// The most moves one journal names: a batch of copies getting their names together.
inline constexpr std::size_t MaxJournalEntries = 64;

// Across drives a move ends in two steps: the copy gets its name, then the source is
// removed. A mover killed between the two leaves the file in both folders, and one killed
// while copying leaves partial copies. The journal, kept in the user's private state folder
// (StateFolder_windows.h) for the whole run, names the partial copies of the batch under
// way, before each is made, and the copies getting their names, so that the next mover of
// the same task finishes those moves and removes what is left. The names in the target
// folder are unguessable, and known as the mover's own by the journal alone, never by
// owners or access lists, which FAT, exFAT and network shares do not keep. It is held
// without sharing while the mover lives, so no other mover reads it before its writer is
// gone.
class DriveJournal {
  public:
    // Starts an empty journal of the moves from `source` into the target folder named
    // `targetPath` in the state folder open as `stateFolder`; without one (`error` tells
    // why) nothing may be copied.
    static DriveJournal Create(HANDLE stateFolder, const SourceFolder& source,
                               const std::string& targetPath, DWORD& error);

    DriveJournal() = default;
    explicit operator bool() const { return static_cast<bool>(file_); }

    // Each returns 0 or the Windows error code.
    // A partial copy of this name is about to be made in the target folder.
    DWORD RecordPartial(const std::wstring& name);
    // Records `entries` (MaxJournalEntries at most) as the moves under way, beside the
    // batch's partial copies.
    DWORD Record(const std::vector<DriveJournalEntry>& entries);
    // The batch is done: nothing under way any more.
    DWORD Clear();

  private:
    DWORD Write(const std::string& entries);

    OwnFile file_;
    std::string header_;
    std::string partials_;  // the records of the batch's partial copies
};

// Finishes the moves that journals of killed movers of the task from `own` into the
// folder open as `targetFolder` (named `targetPath`) left in the state folder open as
// `stateFolder`, and removes their partial copies. Journals of running movers are passed
// over.
InterruptedMoves FinishInterruptedMoves(HANDLE stateFolder, const SourceFolder& own,
                                        HANDLE targetFolder, const std::string& targetPath);

}  // namespace tavrel
