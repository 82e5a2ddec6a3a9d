#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EarlierMoves.h"
#include "EntryKind.h"
#include "FileStamp.h"
#include "MoveOutcome.h"
#include "MoverReason.h"
#include "TargetNames.h"
#include "WildcardMatch.h"

namespace tavrel {

// Why a move did not begin: an error, or (`waits`) a source whose disk or share is not
// there now, which a later pass may find.
struct NotBegun {
    MoverReason reason;
    bool waits = false;
};

// The matching entries of the source folder, in its own order, taken whole before anything
// moves; or why the folder could not be read to its end.
template <typename Entry>
struct Listing {
    std::vector<Entry> entries;
    MoverReason error;
};

// Called with each file that moved, the name it took in the target folder and, where it was
// read on the way, how it looks there.
using FileMoved = std::function<void(const std::string& name, const std::string& placed,
                                     const std::optional<FileStamp>& stamp)>;

// What renaming one file into the target folder came to: nothing wrong, with the file's
// look there when it was read through the file held; why it stayed; or (`mustCopy`) that it
// lies on another disk after all, and must be copied.
struct Renamed {
    std::optional<MoverReason> problem;
    std::optional<FileStamp> stamp;
    std::string placed;
    bool mustCopy = false;
};

// What the one move loop (MoveLoop.h) asks of a system: one object per run, over the task's
// source and target folders, made for a move or for its preview. Each step keeps its
// system's own handles and records; the loop decides the order and what each file becomes.
template <typename System>
concept MoveSystem = requires(System system, const typename System::Entry& entry,
                              const std::vector<const typename System::Entry*>& entries,
                              TargetNames& names, const WildcardPattern& pattern,
                              const FileMoved& moved, const std::string& name,
                              const FileStamp& stamp, std::size_t count) {
    // Opens both folders and checks that both are there, and for a move the user's private
    // state folder (StateFolder.h); nothing when they are.
    { system.OpenFolders() } -> std::same_as<std::optional<NotBegun>>;
    // The two names lead to one folder.
    { system.OneFolder() } -> std::same_as<bool>;
    // Waits for the source folder's turn (FolderTurn.h); no reason when it came.
    { system.TakeTurn() } -> std::same_as<MoverReason>;
    // A move's first steps: finishes what older and killed runs of the task left half done.
    { system.SettleLegacyLeftovers() } -> std::same_as<LegacyLeftovers>;
    // Tells `moved` each file a killed run moved before it could tell, as it is found.
    system.TakeMovedLogs(moved);
    { system.FinishInterruptedMoves() } -> std::same_as<InterruptedMoves>;
    { system.List(pattern) } -> std::same_as<Listing<typename System::Entry>>;
    { entry.name } -> std::convertible_to<std::string>;
    { System::KindOf(entry) } -> std::same_as<EntryKind>;
    // Why a name given in full is refused for being hidden; a wildcard passes it over.
    { System::HiddenBy(entry) } -> std::same_as<std::optional<MoverReason>>;
    // One of the program's own files, in its settings folder.
    { system.IsOwnFile(name) } -> std::same_as<bool>;
    // Both folders on one disk, where a file moves by a rename.
    { system.OneDisk() } -> std::same_as<bool>;
    // How many threads rename `count` files.
    { system.RenameThreads(count) } -> std::same_as<unsigned>;
    // Renames one file into the target folder without replacing, under the names `names`
    // offers; called from any of RenameThreads.
    { system.Rename(entry, names) } -> std::same_as<Renamed>;
    // Why a move of the entry would leave it where it is now, asked in the order the move
    // asks; nothing when it would move under `names`.Current().
    { system.Foresee(entry, names) } -> std::same_as<std::optional<MoverReason>>;
    // Copies files to the target folder on the other disk and removes each source only while
    // it is still what was copied; for each entry in order, nothing when it moved (and
    // `moved` was told), else why it stayed.
    { system.CopyAcross(entries, moved) } -> std::same_as<std::vector<std::optional<MoverReason>>>;
    // How a file moved as `name` looks in the target folder, read there.
    { system.StampOfPlaced(name) } -> std::same_as<std::optional<FileStamp>>;
    // Keeps a move the moment it is made, from any thread, where the system keeps a record
    // of what a run moved for the next run, should this one be killed before it told.
    system.Log(name, name, stamp);
};

}  // namespace tavrel
