#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "EarlierMoves.h"
#include "JournalEntry.h"
#include "MoveFolder.h"
#include "MoveOutcome.h"
#include "RemoveIfStill.h"
#include "TargetNames.h"
#include "UniqueFd.h"

namespace tavrel {

// Across file systems a move ends in two steps: the copies get their names, then the
// sources are removed. A mover killed between the two leaves files in both folders, and
// one killed while copying leaves partial copies. The journal of a batch of copies, kept in
// the user's private state folder (StateFolder.h) and removed when the batch is done, lets
// the next mover of the same task finish the move and clear what the killed one left. It
// records, before each happens: the name of each partial copy, the copies about to get
// their names (and which, where not their own) with the sources they were made of, and the names
// the files are put aside under while they are removed (RemoveIfStill). The names in the source and
// target folders are unguessable, so the journal, which nobody else can write, is what tells them
// as the mover's own. It is locked while its writer lives, so no other mover finishes it early.
class MoveJournal {
  public:
    // Begins the journal of a batch of copies from `source` into `target` in the state
    // folder `stateDir`; without one (`error` tells why) nothing may be copied.
    static MoveJournal Begin(int stateDir, const MoveFolder& source, const MoveFolder& target,
                             int& error);

    MoveJournal() = default;
    MoveJournal(MoveJournal&& other) noexcept = default;
    MoveJournal& operator=(MoveJournal&& other) noexcept;
    MoveJournal(const MoveJournal&) = delete;
    MoveJournal& operator=(const MoveJournal&) = delete;
    ~MoveJournal() { Remove(); }

    explicit operator bool() const { return static_cast<bool>(fd_); }

    // Each returns 0 or the errno value of why it could not be recorded.
    // A partial copy of this name is about to be created in the target folder.
    int RecordPartial(const std::string& name);
    // These copies are about to get their names; entry `i` is referred to by its index.
    int RecordEntries(const std::vector<JournalEntry>& entries);
    // Entry `index`'s copy is about to take the name `placed` in the target folder, the one
    // it was to take being found taken.
    int RecordPlacedAs(std::size_t index, const std::string& placed);
    // The empty file `placeholder` holds the name `name` in the target folder for the file
    // `renamed`, about to be renamed over it (RenameNoReplace); nothing when it is yet to be
    // made.
    int RecordPlaceholder(const std::string& name, const struct stat* placeholder,
                          const struct stat& renamed);

    // The name entry `index`'s source is put aside under in the source folder while it is
    // removed, and its copy in the target folder while it is taken back; each draws a new
    // one, recorded first, when the one it has is found taken.
    AsideName& Removing(std::size_t index);
    AsideName& Withdrawn(std::size_t index);

    // Leaves the journal to the next run, which settles what this one could not.
    void Keep() { keep_ = true; }

  private:
    struct Asides {
        AsideName removing;
        AsideName withdrawn;
    };

    friend InterruptedMoves FinishInterruptedMoves(int stateDir, const MoveFolder& source,
                                                   const MoveFolder& target);

    int Append(const std::string& fields);
    std::optional<std::string> Renew(std::string_view tag, std::string_view prefix,
                                     std::size_t index);
    void Remove();

    int stateDir_ = -1;
    UniqueFd fd_;
    std::string name_;
    std::vector<Asides> asides_;
    bool keep_ = false;
};

// Finishes the moves that journals of killed movers of the task from `source` to `target`
// left in the state folder `stateDir`, and removes their partial copies and the empty files
// that still hold a name for a file never renamed over them. Journals of running movers
// are passed over; those of another task from the same source folder are left to it, and
// the sources they have copied are held back from this task's move.
InterruptedMoves FinishInterruptedMoves(int stateDir, const MoveFolder& source,
                                        const MoveFolder& target);

}  // namespace tavrel
