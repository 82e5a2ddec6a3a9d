#include "MoveSystem_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "FileIdentity.h"
#include "FolderTurn.h"
#include "LegacyLeftovers.h"
#include "MissingDisk.h"
#include "MoveAcrossFileSystems.h"
#include "MoveBackCheck.h"
#include "MoveReasons.h"
#include "NoReplaceRename.h"
#include "RemovalRights.h"
#include "SettingsFolder.h"
#include "SourceHold.h"

namespace tavrel {

namespace {

// Opens the folder `path` into `fd` and reads its status into `folder`; why not when it
// cannot.
MoverReason OpenFolderNamed(const std::string& path, FolderRole role, UniqueFd& fd,
                            MoveFolder& folder) {
    fd = UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        return FolderError(role, path, errno);
    }
    if (fstat(fd.get(), &folder.status) != 0) {
        return FolderError(role, path, errno, true);
    }
    folder.fd = fd.get();
    folder.path = path;
    return {};
}

// The program starts its movers in its settings folder: when a task's source is that
// folder, the program's own files are among the matches.
bool IsSettingsFolder(const struct stat& folder) {
    struct stat current {};
    return stat(".", &current) == 0 && SameFile(current, folder);
}

// Fewer files than this are renamed on this thread alone: another would cost more to start
// than it saves.
constexpr std::size_t ManyFiles = 64;
// Renames in one pair of folders wait for each other in the kernel; what each file costs
// besides (its lease, its stamp, its descriptor) goes on meanwhile on another core.
constexpr unsigned RenameCores = 2;

}  // namespace

PosixMoveSystem::PosixMoveSystem(const MoveCommand& command, bool preview)
    : command_(command), moving_(!preview) {}

std::optional<NotBegun> PosixMoveSystem::OpenFolders() {
    const MoverReason sourceError =
        OpenFolderNamed(command_.sourceFolder, FolderRole::Source, sourceFd_, source_);
    // A card not inserted: its folder is missing, or an empty folder of the system disk
    // stands where the disk is mounted.
    if (const std::optional<std::string> disk = MissingDiskOf(command_.sourceFolder)) {
        return NotBegun{MoverReason(SourceNotAvailableKey, *disk, command_.sourceFolder), true};
    }
    if (!sourceError.Empty()) {
        return NotBegun{sourceError};
    }
    const MoverReason targetError =
        OpenFolderNamed(command_.targetFolder, FolderRole::Target, targetFd_, target_);
    if (!targetError.Empty()) {
        return NotBegun{targetError};
    }
    if (const std::optional<std::string> disk = MissingDiskOf(command_.targetFolder)) {
        return NotBegun{MoverReason(DiskNotMountedKey, *disk, command_.targetFolder)};
    }
    LearnFileSystem(source_);
    LearnFileSystem(target_);
    inSettingsFolder_ = IsSettingsFolder(source_.status);
    // Only a move whose folders are both there needs the records of earlier runs: a task
    // whose card is out costs no more at every pass than finding that out.
    if (moving_) {
        state_ = OpenStateFolder();
    }
    return std::nullopt;
}

bool PosixMoveSystem::OneFolder() const {
    return SameFile(source_.status, target_.status);
}

MoverReason PosixMoveSystem::TakeTurn() {
    return WaitForTurn(source_.fd);
}

LegacyLeftovers PosixMoveSystem::SettleLegacyLeftovers() {
    return tavrel::SettleLegacyLeftovers(source_, target_);
}

void PosixMoveSystem::TakeMovedLogs(const FileMoved& moved) {
    if (!state_.fd) {
        return;
    }
    // Kept in this run's log as they are found.
    {
        const std::lock_guard lock(logging_);
        BeginLog();
    }
    tavrel::TakeMovedLogs(state_.fd.get(), source_, target_, [&moved](const LoggedMove& move) {
        moved(move.name, move.placed, move.stamp);
    });
}

InterruptedMoves PosixMoveSystem::FinishInterruptedMoves() {
    return state_.fd ? tavrel::FinishInterruptedMoves(state_.fd.get(), source_, target_)
                     : InterruptedMoves();
}

Listing<MatchingEntry> PosixMoveSystem::List(const WildcardPattern& pattern) {
    FolderListing listing = command_.unchanged
                                ? NamedEntry(source_.fd, command_.pattern, *command_.unchanged)
                                : ListMatchingEntries(source_.fd, pattern);
    if (listing.error != 0) {
        return {{}, FolderError(FolderRole::Source, command_.sourceFolder, listing.error, true)};
    }
    return {std::move(listing.entries), {}};
}

std::optional<MoverReason> PosixMoveSystem::HiddenBy(const MatchingEntry& entry) {
    return entry.hidden ? std::optional(MoverReason(HiddenKey)) : std::nullopt;
}

bool PosixMoveSystem::IsOwnFile(const std::string& name) const {
    return inSettingsFolder_ && IsProgramFileName(name);
}

bool PosixMoveSystem::OneDisk() const {
    return source_.status.st_dev == target_.status.st_dev;
}

unsigned PosixMoveSystem::RenameThreads(std::size_t count) const {
    return count < ManyFiles ? 1 : std::clamp(std::thread::hardware_concurrency(), 1U, RenameCores);
}

// The file's stamp is read through the held descriptor, with the change time the rename
// set.
Renamed PosixMoveSystem::Rename(const MatchingEntry& entry, TargetNames& names) {
    Renamed result;
    const SourceHold hold = SourceHold::Take(source_.fd, entry.name, entry.expected.has_value());
    if (hold.state() == SourceHold::State::Refused) {
        result.problem = hold.Reason();
        return result;
    }
    if ((result.problem = ChangedSinceMoved(hold, entry))) {
        return result;
    }
    int error = 0;
    do {
        const std::string& placed = names.Current();
        {
            const std::lock_guard lock(logging_);
            BeginLog();
            log_.Intend(entry.name, placed);
        }
        error = RenameNoReplace(source_.fd, entry.name.c_str(), target_.fd, placed.c_str(),
                                [&](const struct stat* placeholder) {
                                    struct stat file {};
                                    return fstat(hold.fd(), &file) == 0
                                               ? RecordPlaceholder(placed, placeholder, file)
                                               : errno;
                                });
    } while (error == EEXIST && names.Next(NameTakenIn(target_.fd)));
    struct stat renamed {};
    if (error == 0 && fstat(hold.fd(), &renamed) == 0) {
        result.stamp = StampOf(renamed, target_.lastingNumbers);
    }
    if (error == EEXIST) {
        result.problem = MoverReason(TargetExistsKey);
    }
    // One device number can still span two file systems (bind mounts, subvolumes).
    result.mustCopy = error == EXDEV;
    if (error != 0 && error != EEXIST && error != EXDEV) {
        result.problem = SystemReason(error);
    }
    return result;
}

int PosixMoveSystem::RecordPlaceholder(const std::string& name, const struct stat* placeholder,
                                       const struct stat& renamed) {
    const std::lock_guard lock(journalling_);
    int error = state_.error;
    if (!placeholders_ && state_.fd) {
        placeholders_ = MoveJournal::Begin(state_.fd.get(), source_, target_, error);
    }
    return placeholders_ ? placeholders_.RecordPlaceholder(name, placeholder, renamed) : error;
}

std::optional<MoverReason> PosixMoveSystem::Foresee(const MatchingEntry& entry,
                                                    TargetNames& names) {
    if (!foresight_) {
        foresight_ = Foresight{faccessat(target_.fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno,
                               FolderRemovalError(source_)};
    }
    const bool across = !OneDisk();
    const SourceHold hold =
        SourceHold::Take(source_.fd, entry.name, across || entry.expected.has_value());
    if (hold.state() == SourceHold::State::Refused) {
        return hold.Reason();
    }
    if (std::optional<MoverReason> changed = ChangedSinceMoved(hold, entry)) {
        return changed;
    }
    if (!names.FirstFree(NameTakenIn(target_.fd))) {
        return MoverReason(TargetExistsKey);
    }
    if (foresight_->targetError != 0) {
        return SystemReason(foresight_->targetError);
    }
    if (const int error =
            across ? RemovalError(source_, foresight_->removalError, hold.before()) : 0) {
        return CannotRemoveReason(error);
    }
    return std::nullopt;
}

std::vector<std::optional<MoverReason>> PosixMoveSystem::CopyAcross(
    const std::vector<const MatchingEntry*>& entries, const FileMoved& moved) {
    {
        const std::lock_guard lock(logging_);
        BeginLog();
    }
    return MoveAcrossFileSystems(source_, entries, target_, state_, command_, moved);
}

std::optional<FileStamp> PosixMoveSystem::StampOfPlaced(const std::string& placed) const {
    struct stat status {};
    if (!StatusOf(target_.fd, placed.c_str(), status)) {
        return std::nullopt;
    }
    return StampOf(status, target_.lastingNumbers);
}

void PosixMoveSystem::BeginLog() {
    if (!log_ && state_.fd) {
        log_ = MovedLog::Begin(state_.fd.get(), source_, target_);
    }
}

void PosixMoveSystem::Log(const std::string& name, const std::string& placed,
                          const FileStamp& stamp) {
    const std::lock_guard lock(logging_);
    BeginLog();
    log_.Add(name, placed, stamp);
}

}  // namespace tavrel
