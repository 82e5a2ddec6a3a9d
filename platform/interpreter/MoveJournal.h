#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "PartialFile.h"

namespace tavrel {

// A source folder as a journal names it: its path, and its identity, so that a folder
// later found under that path is known to be the same one.
struct SourceFolder {
    int fd = -1;
    std::string path;  // absolute; empty when unknown, and then nothing is journalled
    struct stat status {};
};

// One copy about to get its real name in the target folder, and the source it was made of.
struct JournalEntry {
    std::string name;
    struct stat source {};
    struct stat copy {};
};

// Across file systems a move ends in two steps: the copies get their names, then the
// sources are removed. A mover killed between the two leaves files in both folders. The
// journal, written into the target folder before the first copy of a batch gets its name
// and removed when the batch is done, lets the next mover into that folder finish the
// move. Like a partial file it is locked while its writer lives.
class MoveJournal {
  public:
    // Records `entries` in `targetDir`. Without a journal (the folder refused it) the
    // moves still go on: a kill could then leave files in both folders, but never lose one.
    static MoveJournal Write(int targetDir, const SourceFolder& source,
                             const std::vector<JournalEntry>& entries);

  private:
    PartialFile file_;  // removed with the journal
};

// Finishes the moves of journals that killed movers left in `targetDir`: where the target
// still holds exactly the copy and the source is unchanged since, the source is removed;
// where another program has the source open meanwhile, the copy is taken back instead.
// `own` is the mover's own source folder, whose turn it holds; a journal of another
// source folder is finished only when no mover is at work there. Returns the names of the
// moves finished out of `own`.
// `leftovers` are the movers' files in the target folder (MoversFileNames).
std::vector<std::string> FinishInterruptedMoves(int targetDir,
                                                const std::vector<std::string>& leftovers,
                                                const SourceFolder& own);

}  // namespace tavrel
