#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "FolderEntries_windows.h"
#include "FolderFiles_windows.h"
#include "MoveOutcome.h"
#include "OwnFiles_windows.h"

namespace tavrel {

// The source folder of a move: its identity tells a journal about it from one about
// another folder; its path, as the task names it, is there for a person reading a journal.
struct SourceFolder {
    HANDLE handle = nullptr;
    std::string path;
    FileId id;
};

// A copy about to get its real name in the target folder, and the source it was made of.
struct JournalEntry {
    std::wstring name;
    FileStatus source;
    FileId copy;
};

// The most moves one journal names: a batch of copies getting their names together.
inline constexpr std::size_t MaxJournalEntries = 64;

// Across drives a move ends in two steps: the copy gets its name, then the source is
// removed. A mover killed between the two leaves the file in both folders. The journal,
// kept in the target folder for the whole run, names the copies that are getting their
// names, so that the next mover of the same task finishes those moves. It is the mover's own
// file (OwnFile): closed to every other user, and held without sharing while the mover
// lives, so no other mover reads it before its writer is gone.
class MoveJournal {
  public:
    // Starts an empty journal about `source` in the folder open as `targetFolder`;
    // without one (`error` tells why) no copy may get its name.
    static MoveJournal Create(HANDLE targetFolder, const SourceFolder& source, DWORD& error);

    MoveJournal() = default;
    explicit operator bool() const { return static_cast<bool>(file_); }

    // Records `entries` (MaxJournalEntries at most) as the moves under way, in place of
    // those before: 0 or the Windows error code.
    DWORD Record(const std::vector<JournalEntry>& entries);
    // No move under way any more.
    DWORD Clear();

  private:
    DWORD Write(const std::string& text);

    OwnFile file_;
    std::string header_;
};

// What the journals left in a target folder came to.
struct InterruptedMoves {
    std::vector<std::string> finished;  // moves out of the mover's own source folder
    std::vector<NotMoved> stayed;       // movers' files that are not this mover's to touch
};

// Finishes the moves that killed movers' journals name in the folder open as
// `targetFolder`: where the target still holds exactly the copy and the source is
// unchanged since, the source is removed; where another program has the source open
// meanwhile, the copy is taken back instead. Only a journal about `own`, the task's
// source folder whose turn the mover holds, is finished; one about another folder is left
// to that folder's own mover. A journal tells which files to remove, so only the mover's
// own is trusted (IsOwnFile, closed to others), no larger than a mover writes; anything else is
// left alone. `leftovers` are the movers' files in the target folder.
InterruptedMoves FinishInterruptedMoves(HANDLE targetFolder,
                                        const std::vector<FolderEntry>& leftovers,
                                        const SourceFolder& own);

// Removes the partial copies of `leftovers` that movers killed before they finished left
// in the folder open as `targetFolder`. Returns the names of those left alone, not being
// the mover's own.
std::vector<std::string> RemoveAbandonedPartialFiles(HANDLE targetFolder,
                                                     const std::vector<FolderEntry>& leftovers);

}  // namespace tavrel
