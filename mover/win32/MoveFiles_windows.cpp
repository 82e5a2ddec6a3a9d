#include <windows.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "FolderEntries_windows.h"
#include "FolderFiles_windows.h"
#include "FolderTurn.h"
#include "LegacyLeftovers_windows.h"
#include "LongPath.h"
#include "MoveAcrossDrives_windows.h"
#include "MoveBackCheck_windows.h"
#include "MoveFiles.h"
#include "MoveJournal_windows.h"
#include "MoveReasons.h"
#include "NamedTurn.h"
#include "SettingsFolder.h"
#include "SourceHold_windows.h"
#include "StateFolder_windows.h"
#include "SystemErrorText.h"
#include "TargetNames.h"
#include "UniqueHandle.h"
#include "WideText.h"
#include "WildcardMatch.h"

namespace tavrel {

namespace {

constexpr DWORD FolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

struct OpenFolder {
    UniqueHandle handle;
    std::wstring path;
    FileStatus status;
    MoverReason error;
    std::optional<std::string> absentMedia;  // where a missing folder's drive or share is gone
};

// The root of the drive or share of `path` in its long form: `C:\` for `\\?\C:\Videos`,
// `\\server\share\` for `\\?\UNC\server\share\Videos`.
std::wstring VolumeRootOf(std::wstring_view path) {
    constexpr std::wstring_view Long = L"\\\\?\\", Unc = L"UNC\\";
    if (path.starts_with(Long)) {
        path.remove_prefix(Long.size());
    }
    if (!path.starts_with(Unc)) {
        return std::wstring(path.substr(0, 2)) + L"\\";
    }
    path.remove_prefix(Unc.size());
    const std::size_t server = path.find(L'\\');
    const std::size_t share =
        server == std::wstring_view::npos ? server : path.find(L'\\', server + 1);
    return L"\\\\" + std::wstring(path.substr(0, share)) + L"\\";
}

// The drive or share of the folder `path` (in its long form), when it is not there now: a
// card reader without its card, a stick not plugged in, a share not reachable. Asked only
// of a folder that could not be found.
std::optional<std::string> AbsentMedia(const std::wstring& path, DWORD error) {
    if (error == ERROR_NOT_READY || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
        error == ERROR_BAD_NET_NAME) {
        return Narrow(VolumeRootOf(path));
    }
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
        const std::wstring root = VolumeRootOf(path);
        if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) {
            return Narrow(root);
        }
    }
    return std::nullopt;
}

// Held without sharing deletion for the whole run, so that nobody renames or removes the
// folder (or puts another in its place) while files move in or out of it.
OpenFolder OpenFolderNamed(const std::string& path, FolderRole role) {
    OpenFolder folder;
    const bool isSource = role == FolderRole::Source;
    const std::optional<std::wstring> wide = Widen(path);
    if (!wide) {
        folder.error =
            MoverReason(isSource ? SourceNoValidNameKey : TargetNoValidNameKey, {}, path);
        return folder;
    }
    // Opened in the long form, past 260 characters; the task's text stays as it was typed.
    folder.path = LongPathForm(*wide);
    folder.handle = UniqueHandle(
        CreateFileW(folder.path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                    FolderShare, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.handle) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME ||
            error == ERROR_INVALID_DRIVE || error == ERROR_NOT_READY) {
            folder.error = MoverReason(isSource ? SourceMissingKey : TargetMissingKey, {}, path);
            folder.absentMedia = AbsentMedia(folder.path, error);
        } else {
            folder.error = MoverReason(isSource ? SourceCannotOpenKey : TargetCannotOpenKey,
                                       SystemErrorText(static_cast<int>(error)), path);
        }
    } else if (!StatusOf(folder.handle.get(), folder.status)) {
        folder.error = MoverReason(isSource ? SourceUnreadableKey : TargetUnreadableKey,
                                   SystemErrorText(static_cast<int>(GetLastError())), path);
    } else if ((folder.status.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        folder.error = MoverReason(isSource ? SourceNotAFolderKey : TargetNotAFolderKey, {}, path);
    }
    return folder;
}

// The program starts its movers in its settings folder: when a task's source is that
// folder, the program's own files are among the matches.
bool IsSettingsFolder(const FileStatus& folder) {
    const UniqueHandle current(CreateFileW(
        L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FileStatus status;
    return current && StatusOf(current.get(), status) && status.id == folder.id;
}

// Windows names match without regard to letter case: CONFIG.INI is the settings file too.
bool IsProgramFile(const std::string& name) {
    static const WildcardPattern names[] = {WildcardPattern(ConfigFileName),
                                            WildcardPattern(HistoryFileName),
                                            WildcardPattern(OlderHistoryFileName)};
    for (const WildcardPattern& own : names) {
        if (own.Matches(name)) {
            return true;
        }
    }
    return false;
}

enum class Kind { File, Link, Folder };

// Links and junctions are reparse points, and so are other stand-ins for a file (a file
// kept in the cloud until opened): none of them is moved.
Kind KindOf(const FolderEntry& entry) {
    if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Kind::Link;
    }
    return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Folder : Kind::File;
}

std::optional<MoverReason> HiddenBy(const FolderEntry& entry) {
    if (entry.name.starts_with('.')) {
        return MoverReason(HiddenKey);
    }
    if ((entry.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        return MoverReason(HiddenOrSystemKey);
    }
    return std::nullopt;
}

// Nothing when renamed, with `stamp` the file's look (a rename keeps its size and last
// write time; its change time is read through the held handle after it); else why not, or
// nothing and `across` set when the file must be copied to the other drive. Moving a file
// back, it must look as `expected`.
std::optional<MoverReason> Rename(const SourceFolder& source, const FolderEntry& entry,
                                  HANDLE targetFolder, TargetNames& names,
                                  const std::optional<FileStamp>& expected,
                                  std::optional<FileStamp>& stamp, bool& across) {
    const SourceHold hold = SourceHold::Take(source.handle, source.id.volume, entry.wideName);
    if (hold.refusal()) {
        return hold.refusal();
    }
    if (std::optional<MoverReason> changed =
            ChangedSinceMoved(hold.status(), hold.get(), expected)) {
        return changed;
    }
    DWORD error = 0;
    do {
        const std::optional<std::wstring> name = Widen(names.Current());
        error = name ? RenameInto(hold.get(), targetFolder, *name) : ERROR_INVALID_NAME;
    } while (error == ERROR_ALREADY_EXISTS && names.Next(NameTakenIn(targetFolder)));
    if (error == 0) {
        stamp = StampOf(hold.status(), hold.get());
    }
    if (error == ERROR_ALREADY_EXISTS) {
        return MoverReason(TargetExistsKey);
    }
    // One volume serial number can still stand for two drives (two network shares, or
    // drives the system numbers alike).
    across = error == ERROR_NOT_SAME_DEVICE;
    return error == 0 || across ? std::nullopt
                                : std::optional(SystemReason(static_cast<int>(error)));
}

// Why no file can be put into the target folder: 0, or the Windows error code.
DWORD TargetError(const std::wstring& target) {
    const UniqueHandle folder(CreateFileW(target.c_str(), FILE_ADD_FILE, FolderShare, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return folder ? 0 : GetLastError();
}

// Why a move of the entry would leave it where it is now, asked in the order the move
// asks: nothing when it would move.
std::optional<MoverReason> Foresee(const SourceFolder& source, const FolderEntry& entry,
                                   HANDLE targetFolder, TargetNames& names, bool across,
                                   DWORD targetError) {
    const SourceHold hold =
        SourceHold::Take(source.handle, source.id.volume, entry.wideName, false);
    if (hold.refusal()) {
        return hold.refusal();
    }
    if (!names.FirstFree(NameTakenIn(targetFolder))) {
        return MoverReason(TargetExistsKey);
    }
    if (targetError != 0) {
        return SystemReason(static_cast<int>(targetError));
    }
    return across ? CannotLeaveItsDrive(hold.get(), hold.status()) : std::nullopt;
}

// Both the move and its preview: the same folders, matching and checks, so that the
// preview can never disagree with the move it foresees.
MoveOutcome Run(const MoveCommand& command, bool preview) {
    MoveOutcome outcome;
    const OpenFolder source = OpenFolderNamed(command.sourceFolder, FolderRole::Source);
    if (source.absentMedia) {
        outcome.waiting =
            MoverReason(SourceNotAvailableKey, *source.absentMedia, command.sourceFolder);
        return outcome;
    }
    if (!source.error.Empty()) {
        outcome.error = source.error;
        return outcome;
    }
    const OpenFolder target = OpenFolderNamed(command.targetFolder, FolderRole::Target);
    if (!target.error.Empty()) {
        outcome.error = target.error;
        return outcome;
    }
    if (source.status.id == target.status.id) {
        outcome.error = MoverReason(SameFolderKey);
        return outcome;
    }
    // A preview takes its turn as a move does, so that it never holds a file that a move
    // at work then finds in use, and previews of overlapping tasks never find each other's
    // files open.
    const NamedTurn turn(L"move", FinalPathOf(source.handle.get()).value_or(source.path),
                         TurnWaitSeconds * 1000);
    if (turn.busy()) {
        outcome.waiting = MoverReason(BusyFolderKey);
        return outcome;
    }
    const SourceFolder sourceFolder{source.handle.get(), command.sourceFolder, source.status.id};
    const StateFolder state = preview ? StateFolder() : OpenStateFolder();
    if (!preview) {
        LegacyLeftovers legacy = SettleLegacyLeftovers(target.handle.get(), sourceFolder);
        outcome.moved = std::move(legacy.finished);
        outcome.notMoved = std::move(legacy.stayed);
        if (state.handle) {
            InterruptedMoves interrupted = FinishInterruptedMoves(
                state.handle.get(), sourceFolder, target.handle.get(), command.targetFolder);
            for (PlacedFile& file : interrupted.finished) {
                if (file.placed != file.name) {
                    outcome.placedAs.emplace(file.name, std::move(file.placed));
                }
                outcome.moved.push_back(std::move(file.name));
            }
        }
    }

    const WildcardPattern pattern(command.pattern);
    const FolderEntries listing = ListFolder(source.handle.get());
    if (listing.error != 0) {
        outcome.error =
            MoverReason(SourceUnreadableKey, SystemErrorText(static_cast<int>(listing.error)),
                        command.sourceFolder);
        return outcome;
    }
    const bool sameDrive = source.status.id.volume == target.status.id.volume;
    const DWORD targetError = preview ? TargetError(target.path) : 0;
    const bool inSettingsFolder = IsSettingsFolder(source.status);
    bool anyMatch = !outcome.moved.empty() || !outcome.notMoved.empty();
    std::vector<const FolderEntry*> across;
    std::map<std::string, FileStamp> moved;  // the stamps of files moved, as they went
    // A file moved as `placed` in the target folder, or why it stayed.
    const auto record = [&outcome](const std::string& name, const std::string& placed,
                                   std::optional<MoverReason> problem) {
        if (problem) {
            outcome.notMoved.push_back({name, std::move(*problem)});
            return;
        }
        outcome.moved.push_back(name);
        if (placed != name) {
            outcome.placedAs.emplace(name, placed);
        }
    };
    const auto stayed = [&record](const std::string& name, MoverReason problem) {
        record(name, name, std::move(problem));
    };
    for (const FolderEntry& entry : listing.entries) {
        if (!pattern.Matches(entry.name)) {
            continue;
        }
        const bool ownFile = inSettingsFolder && IsProgramFile(entry.name);
        const Kind kind = KindOf(entry);
        std::optional<MoverReason> hidden = HiddenBy(entry);
        // A wildcard passes over folders, hidden and system files, as the Windows
        // interpreter does, and over the program's own files; a name given in full is
        // answered.
        if (pattern.HasWildcards() && (hidden || kind == Kind::Folder || ownFile)) {
            continue;
        }
        anyMatch = true;
        if (ownFile) {
            stayed(entry.name, MoverReason(ProgramFileKey));
        } else if (hidden) {
            stayed(entry.name, std::move(*hidden));
        } else if (kind == Kind::Link) {
            stayed(entry.name, MoverReason(LinkKey));
        } else if (kind == Kind::Folder) {
            stayed(entry.name, MoverReason(NotAFileKey));
        } else if (preview) {
            TargetNames names(command, entry.name);
            std::optional<MoverReason> problem =
                Foresee(sourceFolder, entry, target.handle.get(), names, !sameDrive, targetError);
            record(entry.name, names.Current(), std::move(problem));
        } else if (!sameDrive) {
            across.push_back(&entry);
        } else {
            bool mustCopy = false;
            std::optional<FileStamp> stamp;
            TargetNames names(command, entry.name);
            std::optional<MoverReason> problem = Rename(sourceFolder, entry, target.handle.get(),
                                                        names, command.unchanged, stamp, mustCopy);
            if (mustCopy) {
                across.push_back(&entry);
            } else {
                record(entry.name, names.Current(), std::move(problem));
            }
            if (stamp) {
                moved.emplace(entry.name, *stamp);
            }
        }
    }
    std::vector<AcrossDrivesOutcome> copied = MoveAcrossDrives(
        sourceFolder, across,
        {target.handle.get(), target.status.id.volume, command.targetFolder, &state}, command);
    for (std::size_t i = 0; i < across.size(); ++i) {
        record(across[i]->name, copied[i].placed, std::move(copied[i].problem));
        if (copied[i].stamp) {
            moved.emplace(across[i]->name, *copied[i].stamp);
        }
    }
    if (!preview) {
        outcome.stamps =
            StampsOfMoved(target.handle.get(), outcome.moved, outcome.placedAs, std::move(moved));
    }
    if (!anyMatch) {
        outcome.noMatch = true;
    }
    return outcome;
}

}  // namespace

MoveOutcome MoveMatchingFiles(const MoveCommand& command,
                              const std::function<void(const MoveOutcome&)>& tell) {
    MoveOutcome outcome = Run(command, false);
    tell(outcome);
    return outcome;
}

MoveOutcome PreviewMatchingFiles(const MoveCommand& command) {
    return Run(command, true);
}

}  // namespace tavrel
