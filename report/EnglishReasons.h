#pragma once

#include <string_view>

namespace tavrel {

// The English words of the mover's reasons (MoverReason.h), made from a reason's key and
// its parts only: a reason travels as its key, so rewording one here changes no key.
// Why a file was not moved, as printed after its name. Each says where the file is now.
inline constexpr std::string_view TargetExistsReason =
    "a file of this name is already in the target folder; it stays in the source folder.";
inline constexpr std::string_view NotAFileReason =
    "not a file (a folder or a special file); it stays where it is.";
inline constexpr std::string_view LinkReason =
    "a link; links are never moved, so it stays where it is.";
inline constexpr std::string_view HiddenReason =
    "a hidden file (its name starts with a dot); it stays where it is.";
// On Windows a file is hidden by its attributes.
inline constexpr std::string_view HiddenOrSystemReason =
    "a hidden or system file; it stays where it is.";
inline constexpr std::string_view ProgramFileReason =
    "one of Tavrel's own files, kept beside its settings; it stays where it is.";
inline constexpr std::string_view InUseReason =
    "another program has it open; it stays in the source folder and moves at a later pass "
    "once it is closed.";
// Names QuietSeconds (SourceHold.h).
inline constexpr std::string_view RecentlyChangedReason =
    "changed in the last 10 seconds (still being written?); it stays in the source folder "
    "and moves at a later pass.";
// Where no lease can be had and the file's change time lies ahead of this machine's clock,
// as when a file server's clock runs ahead: it cannot tell whether the file is still
// being written.
inline constexpr std::string_view ChangeTimeAheadReason =
    "it was last changed at a time still to come by this machine's clock (does a file "
    "server's clock run ahead?), so Tavrel cannot tell whether it is still being written; it "
    "stays in the source folder.";
inline constexpr std::string_view VanishedReason =
    "no longer there when its turn came (moved or deleted by another program).";
inline constexpr std::string_view ChangedWhileCopiedReason =
    "it changed while it was copied (still being written?); it stays in the source folder "
    "and the copy was dropped.";
inline constexpr std::string_view StaleCopyKeptReason =
    "it changed just after it was copied and the copy could not be taken back; the target "
    "folder holds the copy and the source folder the changed file.";
inline constexpr std::string_view IncompleteCopyReason =
    "the copy came out shorter than the file; it stays in the source folder.";
// A file under a name the movers keep for their own in a target folder, which this user's
// movers did not leave there (or which others could have changed since): trusting it could
// make a mover remove files it must not.
inline constexpr std::string_view ForeignLeftoverReason =
    "named like a file of Tavrel's movers, but not left there by this user's mover; it is "
    "left alone.";

// Why a whole move waits for a later pass (names TurnWaitSeconds, FolderTurn.h).
inline constexpr std::string_view BusyFolderWaiting =
    "another move has been at work in the source folder for over 5 seconds (another task, "
    "or a run of this one that is not done); these files move at a later pass.";
// Anyone who may read a folder may lock it: the lock movers take turns by is held by
// another program, named where the system tells which.
inline constexpr std::string_view FolderLockHeldWaiting =
    "another program has held the lock of the source folder for over 5 seconds; these files "
    "move at a later pass.";
inline constexpr std::string_view FolderLockHeldByForm =
    "another program (%1) has held the lock of the source folder for over 5 seconds; these "
    "files move at a later pass.";

// Moving a file back from the History window: it changed in the folder it was moved to
// (its size or modification time is no longer what the move left), or another file took
// its name there, so it stays there.
inline constexpr std::string_view ChangedSinceMovedReason =
    "it changed after it was moved here, or another file took its name (its size, time or "
    "identity differs); it stays where it is.";

// The reasons with a varying part: `%1` stands for the part a reader needs (the system's
// error text, a disk), `%p` for a folder's path. MoverReason.h names
// the parts a reason carries.
inline constexpr std::string_view SystemReasonForm = "%1; it stays in the source folder.";
inline constexpr std::string_view CannotRemoveReasonForm =
    "the source folder does not let it be removed (%1), so it is not copied; it stays in the "
    "source folder.";
inline constexpr std::string_view KeptInBothReasonForm =
    "copied into the target folder, then: %1; the source folder keeps the file as well.";
// Past the first few such leftovers in one run, one line stands for the rest (`%1`, their
// number), so that thousands of names put there by another user cannot flood the history.
inline constexpr std::string_view ForeignLeftoversForm =
    "named like a file of Tavrel's movers, but not left there by this user's mover; it is "
    "left alone, as are %1 more like it.";
// Another task's move of the file from the same source folder into the folder `%1` was
// stopped after the copy got its name there: moved by this task, it would end in both
// targets, so it waits for that task to finish its move.
inline constexpr std::string_view HeldElsewhereForm =
    "a move that was stopped left a copy of it in \"%1\"; it stays in the source folder until "
    "the task that moves it there finishes that move.";
// Across disks a move is journalled in the user's private state folder (StateFolder.h):
// `%p` is that folder, `%1` why it cannot be used.
inline constexpr std::string_view StateFolderReasonForm =
    "Tavrel's private folder for moves under way (%p) cannot be used (%1), so it is not "
    "copied; it stays in the source folder.";
// A file a killed move put aside (RemoveIfStill) whose name another file has taken since:
// `%1` is the name it waits under, hidden, so the user can find it.
inline constexpr std::string_view PutAsideReasonForm =
    "a move that was stopped left it in its folder under the name \"%1\"; it gets its own "
    "name back at a later pass, once no other file has that name.";

// On Windows, a read-only file across drives where the system removes no read-only file
// and the attribute cannot be taken away for the removal either (`%1`, why not).
inline constexpr std::string_view ReadOnlyFileForm =
    "the file is read-only and the system does not let it be removed (%1), so it is not "
    "copied; it stays in the source folder.";

// Why a move did not begin at all.
inline constexpr std::string_view SourceMissingForm = "The source folder \"%p\" does not exist.";
inline constexpr std::string_view TargetMissingForm = "The target folder \"%p\" does not exist.";
inline constexpr std::string_view SourceNotAFolderForm = "The source \"%p\" is not a folder.";
inline constexpr std::string_view TargetNotAFolderForm = "The target \"%p\" is not a folder.";
inline constexpr std::string_view SourceCannotOpenForm =
    "The source folder \"%p\" cannot be opened: %1.";
inline constexpr std::string_view TargetCannotOpenForm =
    "The target folder \"%p\" cannot be opened: %1.";
inline constexpr std::string_view SourceUnreadableForm =
    "The source folder \"%p\" cannot be read: %1.";
inline constexpr std::string_view TargetUnreadableForm =
    "The target folder \"%p\" cannot be read: %1.";
// On Windows, a folder's name that the system cannot take (not valid UTF-8).
inline constexpr std::string_view SourceNoValidNameForm =
    "The source folder \"%p\" is no valid name.";
inline constexpr std::string_view TargetNoValidNameForm =
    "The target folder \"%p\" is no valid name.";
// No file matched: the Windows interpreter's own words.
inline constexpr std::string_view NoMatchError = "The system cannot find the file specified.";
inline constexpr std::string_view SameFolderError =
    "The source and the target are the same folder; nothing to move.";
// A source on a disk or share that comes and goes (a card not inserted, a disk not
// mounted, a share not there): the normal state of such a task, a wait and no problem.
inline constexpr std::string_view SourceNotAvailableForm =
    "The source folder \"%p\" is on a disk or share that is not there now (%1); its files "
    "move once it is back.";
inline constexpr std::string_view DiskNotMountedForm =
    "The target folder \"%p\" lies where a disk of its own is mounted (%1), and that disk is "
    "not mounted now; nothing is moved, so that nothing fills the system disk instead.";

}  // namespace tavrel
