#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "FolderEntries_windows.h"
#include "FolderFiles_windows.h"
#include "InterruptedMove_windows.h"
#include "MoveCommand.h"
#include "MoveSystem.h"
#include "NamedTurn.h"
#include "StateFolder_windows.h"
#include "UniqueHandle.h"

namespace tavrel {

// The move loop's steps the Windows way (MoveSystem.h): folders and files held by handles
// that share neither writing nor removal (SourceHandle), renamed through the held handle
// without replacing, copied across drives through a journal (MoveAcrossDrives).
class WindowsMoveSystem {
  public:
    using Entry = FolderEntry;

    WindowsMoveSystem(const MoveCommand& command, bool preview);

    std::optional<NotBegun> OpenFolders();
    bool OneFolder() const;
    MoverReason TakeTurn();
    LegacyLeftovers SettleLegacyLeftovers();
    // A killed run's moves are told by the next from its journal alone.
    void TakeMovedLogs(const FileMoved&) {}
    InterruptedMoves FinishInterruptedMoves();
    Listing<Entry> List(const WildcardPattern& pattern);
    static EntryKind KindOf(const Entry& entry);
    static std::optional<MoverReason> HiddenBy(const Entry& entry);
    bool IsOwnFile(const std::string& name) const;
    bool OneDisk() const;
    // One thread: renames through held handles have not been measured on two here.
    unsigned RenameThreads(std::size_t) const { return 1; }
    Renamed Rename(const Entry& entry, TargetNames& names);
    std::optional<MoverReason> Foresee(const Entry& entry, TargetNames& names);
    std::vector<std::optional<MoverReason>> CopyAcross(const std::vector<const Entry*>& entries,
                                                       const FileMoved& moved);
    std::optional<FileStamp> StampOfPlaced(const std::string& placed) const;
    void Log(const std::string&, const std::string&, const FileStamp&) {}

  private:
    // A source or target folder, held without sharing deletion for the whole run, so that
    // nobody renames or removes it (or puts another in its place) while files move in or
    // out of it.
    struct HeldFolder {
        UniqueHandle handle;
        std::wstring path;  // its long form
        FileStatus status;
    };

    const MoveCommand& command_;
    bool moving_;  // not a preview
    HeldFolder source_;
    HeldFolder target_;
    SourceFolder sourceFolder_;
    bool inSettingsFolder_ = false;
    std::optional<NamedTurn> turn_;
    StateFolder state_;                 // opened with the folders for a move, not for a preview
    std::optional<DWORD> targetError_;  // why a preview finds no file can go into the target
};

}  // namespace tavrel
