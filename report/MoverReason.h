#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReasonKey.h"

namespace tavrel {

// The keys of the mover's reasons: where a problem is found the mover names it by its key,
// and every text of it, English or translated, is made from the key and its parts.
// A file's reasons.
inline constexpr std::string_view TargetExistsKey = "TargetExists";
inline constexpr std::string_view NotAFileKey = "NotAFile";
inline constexpr std::string_view LinkKey = "Link";
inline constexpr std::string_view HiddenKey = "Hidden";
inline constexpr std::string_view HiddenOrSystemKey = "HiddenOrSystem";
inline constexpr std::string_view ProgramFileKey = "ProgramFile";
inline constexpr std::string_view InUseKey = "InUse";
inline constexpr std::string_view RecentlyChangedKey = "RecentlyChanged";
inline constexpr std::string_view ChangeTimeAheadKey = "ChangeTimeAhead";
inline constexpr std::string_view VanishedKey = "Vanished";
inline constexpr std::string_view ChangedWhileCopiedKey = "ChangedWhileCopied";
inline constexpr std::string_view StaleCopyKeptKey = "StaleCopyKept";
inline constexpr std::string_view IncompleteCopyKey = "IncompleteCopy";
inline constexpr std::string_view ForeignLeftoverKey = "ForeignLeftover";
inline constexpr std::string_view ChangedSinceMovedKey = "ChangedSinceMoved";
// Detail: the system's error text.
inline constexpr std::string_view SystemErrorKey = "SystemError";
inline constexpr std::string_view CannotRemoveKey = "CannotRemove";
inline constexpr std::string_view KeptInBothKey = "KeptInBoth";
inline constexpr std::string_view ReadOnlyFileKey = "ReadOnlyFile";
// Detail: the system's error text; folder: the private state folder.
inline constexpr std::string_view StateFolderKey = "StateFolder";
// Detail: the hidden name the file waits under.
inline constexpr std::string_view PutAsideKey = "PutAside";
// Detail: how many more.
inline constexpr std::string_view ForeignLeftoversKey = "ForeignLeftovers";
// Detail: the other task's target folder.
inline constexpr std::string_view HeldElsewhereKey = "HeldElsewhere";
// A whole move's waits.
inline constexpr std::string_view BusyFolderKey = "BusyFolder";
inline constexpr std::string_view FolderLockHeldKey = "FolderLockHeld";
inline constexpr std::string_view FolderLockHeldByKey = "FolderLockHeldBy";  // detail: who
// Detail: the disk or share; folder: the source folder.
inline constexpr std::string_view SourceNotAvailableKey = "SourceNotAvailable";
// Why a whole move did not begin. Folder: the folder named; detail, where there is one: the
// system's error text, or the disk not mounted.
inline constexpr std::string_view SameFolderKey = "SameFolder";
inline constexpr std::string_view SourceMissingKey = "SourceMissing";
inline constexpr std::string_view TargetMissingKey = "TargetMissing";
inline constexpr std::string_view SourceNotAFolderKey = "SourceNotAFolder";
inline constexpr std::string_view TargetNotAFolderKey = "TargetNotAFolder";
inline constexpr std::string_view SourceCannotOpenKey = "SourceCannotOpen";
inline constexpr std::string_view TargetCannotOpenKey = "TargetCannotOpen";
inline constexpr std::string_view SourceUnreadableKey = "SourceUnreadable";
inline constexpr std::string_view TargetUnreadableKey = "TargetUnreadable";
inline constexpr std::string_view SourceNoValidNameKey = "SourceNoValidName";
inline constexpr std::string_view TargetNoValidNameKey = "TargetNoValidName";
inline constexpr std::string_view DiskNotMountedKey = "DiskNotMounted";

// Why a file stayed, or why a whole move did not begin or waits: its key, the part a reader
// needs (`detail`) and the folder its words name, if any. An empty key is no reason.
struct MoverReason {
    MoverReason() = default;
    explicit MoverReason(std::string_view key, std::string detail = {}, std::string folder = {})
        : key(key), detail(std::move(detail)), folder(std::move(folder)) {}

    std::string key;
    std::string detail;
    std::string folder;

    bool Empty() const { return key.empty(); }
    // What the history and the translations keep of it.
    ReasonKey Key() const { return {key, detail}; }
    // Its English words (EnglishReasons.h); for a key of no mover's, the key itself.
    std::string Text() const;

    bool operator==(const MoverReason&) const = default;
};

// Every key a mover's reason can have.
std::vector<std::string_view> MoverReasonKeys();

}  // namespace tavrel
