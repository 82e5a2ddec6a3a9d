#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MatchingEntries.h"
#include "MoveCommand.h"
#include "MoveFolder.h"
#include "MoveJournal.h"
#include "MoveSystem.h"
#include "MovedLog.h"
#include "StateFolder.h"
#include "UniqueFd.h"

namespace tavrel {

// The move loop's steps the POSIX way (MoveSystem.h): folders and files held by descriptors,
// a file kept still by a lease (SourceHold), renamed without replacing (RenameNoReplace),
// copied across file systems through a journal (MoveAcrossFileSystems), and every move kept
// in the moved log as it is made.
class PosixMoveSystem {
  public:
    using Entry = MatchingEntry;

    PosixMoveSystem(const MoveCommand& command, bool preview);

    std::optional<NotBegun> OpenFolders();
    bool OneFolder() const;
    MoverReason TakeTurn();
    LegacyLeftovers SettleLegacyLeftovers();
    void TakeMovedLogs(const FileMoved& moved);
    InterruptedMoves FinishInterruptedMoves();
    Listing<Entry> List(const WildcardPattern& pattern);
    static EntryKind KindOf(const Entry& entry) { return entry.kind; }
    static std::optional<MoverReason> HiddenBy(const Entry& entry);
    bool IsOwnFile(const std::string& name) const;
    bool OneDisk() const;
    unsigned RenameThreads(std::size_t count) const;
    Renamed Rename(const Entry& entry, TargetNames& names);
    std::optional<MoverReason> Foresee(const Entry& entry, TargetNames& names);
    std::vector<std::optional<MoverReason>> CopyAcross(const std::vector<const Entry*>& entries,
                                                       const FileMoved& moved);
    std::optional<FileStamp> StampOfPlaced(const std::string& placed) const;
    void Log(const std::string& name, const std::string& placed, const FileStamp& stamp);

  private:
    // Begins the log before the first file moves, under `logging_`: a run killed at any
    // moment after has every move it made in it.
    void BeginLog();
    // Records an empty file that holds the name `name` for the file `renamed`, on a file
    // system that cannot refuse to replace in a rename (RenameNoReplace).
    int RecordPlaceholder(const std::string& name, const struct stat* placeholder,
                          const struct stat& renamed);

    const MoveCommand& command_;
    bool moving_;  // not a preview
    UniqueFd sourceFd_;
    UniqueFd targetFd_;
    MoveFolder source_;
    MoveFolder target_;
    bool inSettingsFolder_ = false;
    StateFolder state_;  // opened with the folders for a move, not for a preview
    // What a preview asks once of the folders, as the move finds it out file by file.
    struct Foresight {
        int targetError = 0;   // why no file can be put into the target folder
        int removalError = 0;  // FolderRemovalError, across disks
    };
    std::optional<Foresight> foresight_;
    std::mutex logging_;
    MovedLog log_;  // begun before the first file moves
    std::mutex journalling_;
    // Begun at the first name held by an empty file for a file renamed over it.
    MoveJournal placeholders_;
};

}  // namespace tavrel
