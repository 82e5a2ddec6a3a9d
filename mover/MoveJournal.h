#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "MoveOutcome.h"
#include "PartialFile.h"

namespace tavrel {

// The source folder of a move: its identity tells a journal about it from one about
// another folder; its path, as the task names it, is there for a person reading a journal.
struct SourceFolder {
    int fd = -1;
    std::string path;
    struct stat status {};
};

// One copy about to get its real name in the target folder, and the source it was made of.
struct JournalEntry {
    std::string name;
    struct stat source {};
    struct stat copy {};
    // The copy's size and time are recorded beside its identity: a file system reuses the
    // number of a file removed, and the next file under the copy's name may get it. A
    // journal of an earlier mover names the copy by its identity alone.
    bool copyStamped = true;
};

// Across file systems a move ends in two steps: the copies get their names, then the
// sources are removed. A mover killed between the two leaves files in both folders. The
// journal, written into the target folder before the first copy of a batch gets its name
// and removed when the batch is done, lets the next mover of the same task finish the
// move. Like a partial file it is locked while its writer lives. It also names the
// files a kill may leave put aside (RemoveIfStill) while a source is removed or a copy
// taken back, so that the next run settles them too.
class MoveJournal {
  public:
    // Records `entries` in `targetDir`; without a journal (`error` tells why) nothing of
    // the batch may get its name, since a kill could then leave files in both folders.
    static MoveJournal Write(int targetDir, const SourceFolder& source,
                             const std::vector<JournalEntry>& entries, int& error);

    explicit operator bool() const { return static_cast<bool>(file_); }

    // The name entry `index`'s source is put aside under in the source folder while it is
    // removed, and its copy in the target folder while it is taken back.
    std::string RemovingName(std::size_t index) const;
    std::string WithdrawnName(std::size_t index) const;

    // Leaves the journal to the next run, which settles what this one could not.
    void Keep() { file_.Release(); }

  private:
    PartialFile file_;  // removed with the journal
    std::string name_;
};

// What the journals left in a target folder came to.
struct InterruptedMoves {
    std::vector<std::string> finished;  // moves out of the mover's own source folder
    // Files that stay where they are: movers' files that are not this mover's to touch, and
    // files put aside that wait for their names.
    std::vector<NotMoved> stayed;
};

// Finishes the moves of journals that killed movers left in `targetDir`: where the target
// still holds exactly the copy and the source is unchanged since, the source is removed;
// where another program has the source open meanwhile, the copy is taken back instead.
// Only a journal about `own`, the task's source folder whose turn the mover holds, is
// finished; one about another folder is left to that folder's own mover.
// A journal tells which files to remove, so only the mover's own is trusted: one of this
// user, closed to others and no larger than a mover writes. Anything else is left alone.
// `leftovers` are the movers' files in the target folder (MoversFileNames).
InterruptedMoves FinishInterruptedMoves(int targetDir, const std::vector<std::string>& leftovers,
                                        const SourceFolder& own);

}  // namespace tavrel
