#include "MoveSystem_windows.h"

#include <utility>

#include "FolderTurn.h"
#include "LegacyLeftovers_windows.h"
#include "LongPath.h"
#include "MoveAcrossDrives_windows.h"
#include "MoveBackCheck_windows.h"
#include "MoveReasons.h"
#include "SettingsFolder.h"
#include "SourceHandle_windows.h"
#include "SystemErrorText.h"
#include "WideText.h"

namespace tavrel {

namespace {

constexpr DWORD FolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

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
// Opens the folder `path` as `folder`; why not when it cannot, waiting where its drive or
// share is not there now.
template <typename Folder>
std::optional<NotBegun> OpenFolderNamed(const std::string& path, FolderRole role, Folder& folder) {
    const bool isSource = role == FolderRole::Source;
    const std::optional<std::wstring> wide = Widen(path);
    if (!wide) {
        return NotBegun{
            MoverReason(isSource ? SourceNoValidNameKey : TargetNoValidNameKey, {}, path)};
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
            // A card reader without its card, a stick not plugged in, a share not reachable:
            // the source waits for a later pass.
            if (const std::optional<std::string> media = AbsentMedia(folder.path, error);
                media && isSource) {
                return NotBegun{MoverReason(SourceNotAvailableKey, *media, path), true};
            }
            return NotBegun{MoverReason(isSource ? SourceMissingKey : TargetMissingKey, {}, path)};
        }
        return NotBegun{MoverReason(isSource ? SourceCannotOpenKey : TargetCannotOpenKey,
                                    SystemErrorText(static_cast<int>(error)), path)};
    }
    if (!StatusOf(folder.handle.get(), folder.status)) {
        return NotBegun{MoverReason(isSource ? SourceUnreadableKey : TargetUnreadableKey,
                                    SystemErrorText(static_cast<int>(GetLastError())), path)};
    }
    if ((folder.status.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return NotBegun{
            MoverReason(isSource ? SourceNotAFolderKey : TargetNotAFolderKey, {}, path)};
    }
    return std::nullopt;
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

// Why no file can be put into the target folder: 0, or the Windows error code.
DWORD TargetError(const std::wstring& target) {
    const UniqueHandle folder(CreateFileW(target.c_str(), FILE_ADD_FILE, FolderShare, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return folder ? 0 : GetLastError();
}

}  // namespace

WindowsMoveSystem::WindowsMoveSystem(const MoveCommand& command, bool preview)
    : command_(command), moving_(!preview) {}

std::optional<NotBegun> WindowsMoveSystem::OpenFolders() {
    if (std::optional<NotBegun> notBegun =
            OpenFolderNamed(command_.sourceFolder, FolderRole::Source, source_)) {
        return notBegun;
    }
    if (std::optional<NotBegun> notBegun =
            OpenFolderNamed(command_.targetFolder, FolderRole::Target, target_)) {
        return notBegun;
    }
    sourceFolder_ = {source_.handle.get(), command_.sourceFolder, source_.status.id};
    inSettingsFolder_ = IsSettingsFolder(source_.status);
    // Only a move whose folders are both there needs the records of earlier runs: a task
    // whose card is out costs no more at every pass than finding that out.
    if (moving_) {
        state_ = OpenStateFolder();
    }
    return std::nullopt;
}

bool WindowsMoveSystem::OneFolder() const {
    return source_.status.id == target_.status.id;
}

MoverReason WindowsMoveSystem::TakeTurn() {
    turn_.emplace(L"move", FinalPathOf(source_.handle.get()).value_or(source_.path),
                  TurnWaitSeconds * 1000);
    return turn_->busy() ? MoverReason(BusyFolderKey) : MoverReason();
}

LegacyLeftovers WindowsMoveSystem::SettleLegacyLeftovers() {
    return tavrel::SettleLegacyLeftovers(target_.handle.get(), sourceFolder_);
}

InterruptedMoves WindowsMoveSystem::FinishInterruptedMoves() {
    return state_.handle
               ? tavrel::FinishInterruptedMoves(state_.handle.get(), sourceFolder_,
                                                target_.handle.get(), command_.targetFolder)
               : InterruptedMoves();
}

Listing<FolderEntry> WindowsMoveSystem::List(const WildcardPattern& pattern) {
    FolderEntries listing = ListFolder(source_.handle.get());
    if (listing.error != 0) {
        return {{},
                MoverReason(SourceUnreadableKey, SystemErrorText(static_cast<int>(listing.error)),
                            command_.sourceFolder)};
    }
    std::erase_if(listing.entries,
                  [&pattern](const FolderEntry& entry) { return !pattern.Matches(entry.name); });
    return {std::move(listing.entries), {}};
}

// Links and junctions are reparse points, and so are other stand-ins for a file (a file
// kept in the cloud until opened): none of them is moved.
EntryKind WindowsMoveSystem::KindOf(const FolderEntry& entry) {
    if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryKind::Link;
    }
    return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Other : EntryKind::File;
}

std::optional<MoverReason> WindowsMoveSystem::HiddenBy(const FolderEntry& entry) {
    if (entry.name.starts_with('.')) {
        return MoverReason(HiddenKey);
    }
    if ((entry.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        return MoverReason(HiddenOrSystemKey);
    }
    return std::nullopt;
}

bool WindowsMoveSystem::IsOwnFile(const std::string& name) const {
    return inSettingsFolder_ && IsProgramFile(name);
}

bool WindowsMoveSystem::OneDisk() const {
    return source_.status.id.volume == target_.status.id.volume;
}

// A rename keeps the file's size and last write time; its change time is read through the
// held handle after it. Moving a file back, it must look as the command expects.
Renamed WindowsMoveSystem::Rename(const FolderEntry& entry, TargetNames& names) {
    Renamed result;
    const SourceHandle hold =
        SourceHandle::Take(sourceFolder_.handle, sourceFolder_.id.volume, entry.wideName);
    if (hold.refusal()) {
        result.problem = hold.refusal();
        return result;
    }
    if ((result.problem = ChangedSinceMoved(hold.status(), hold.get(), command_.unchanged))) {
        return result;
    }
    DWORD error = 0;
    do {
        const std::optional<std::wstring> name = Widen(names.Current());
        error = name ? RenameInto(hold.get(), target_.handle.get(), *name) : ERROR_INVALID_NAME;
    } while (error == ERROR_ALREADY_EXISTS && names.Next(NameTakenIn(target_.handle.get())));
    if (error == 0) {
        result.stamp = StampOf(hold.status(), hold.get());
    }
    if (error == ERROR_ALREADY_EXISTS) {
        result.problem = MoverReason(TargetExistsKey);
    }
    // One volume serial number can still stand for two drives (two network shares, or
    // drives the system numbers alike).
    result.mustCopy = error == ERROR_NOT_SAME_DEVICE;
    if (error != 0 && error != ERROR_ALREADY_EXISTS && !result.mustCopy) {
        result.problem = SystemReason(static_cast<int>(error));
    }
    return result;
}

std::optional<MoverReason> WindowsMoveSystem::Foresee(const FolderEntry& entry,
                                                      TargetNames& names) {
    if (!targetError_) {
        targetError_ = TargetError(target_.path);
    }
    const SourceHandle hold =
        SourceHandle::Take(sourceFolder_.handle, sourceFolder_.id.volume, entry.wideName, false);
    if (hold.refusal()) {
        return hold.refusal();
    }
    if (!names.FirstFree(NameTakenIn(target_.handle.get()))) {
        return MoverReason(TargetExistsKey);
    }
    if (*targetError_ != 0) {
        return SystemReason(static_cast<int>(*targetError_));
    }
    return OneDisk() ? std::nullopt : CannotLeaveItsDrive(hold.get(), hold.status());
}

std::vector<std::optional<MoverReason>> WindowsMoveSystem::CopyAcross(
    const std::vector<const FolderEntry*>& entries, const FileMoved& moved) {
    std::vector<AcrossDrivesOutcome> copied = MoveAcrossDrives(
        sourceFolder_, entries,
        {target_.handle.get(), target_.status.id.volume, command_.targetFolder, &state_}, command_);
    std::vector<std::optional<MoverReason>> problems(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (copied[i].problem) {
            problems[i] = std::move(copied[i].problem);
        } else {
            moved(entries[i]->name, copied[i].placed, copied[i].stamp);
        }
    }
    return problems;
}

std::optional<FileStamp> WindowsMoveSystem::StampOfPlaced(const std::string& placed) const {
    return StampInFolder(target_.handle.get(), placed);
}

}  // namespace tavrel
