#include "MoveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "FileIdentity.h"
#include "FolderTurn.h"
#include "LegacyLeftovers.h"
#include "MatchingEntries.h"
#include "MissingDisk.h"
#include "MoveAcrossFileSystems.h"
#include "MoveBackCheck.h"
#include "MoveJournal.h"
#include "MoveReasons.h"
#include "MovedLog.h"
#include "NoReplaceRename.h"
#include "RemovalRights.h"
#include "SettingsFolder.h"
#include "SourceHold.h"
#include "SplitWork.h"
#include "StateFolder.h"
#include "TargetNames.h"
#include "UniqueFd.h"
#include "WildcardMatch.h"

namespace tavrel {

namespace {

struct OpenFolder {
    UniqueFd fd;
    struct stat status {};
    MoverReason error;
};

OpenFolder OpenFolderNamed(const std::string& path, FolderRole role) {
    OpenFolder folder;
    folder.fd = UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.fd) {
        folder.error = FolderError(role, path, errno);
    } else if (fstat(folder.fd.get(), &folder.status) != 0) {
        folder.error = FolderError(role, path, errno, true);
    }
    return folder;
}

// The program starts its movers in its settings folder: when a task's source is that
// folder, the program's own files are among the matches.
bool IsSettingsFolder(const struct stat& folder) {
    struct stat current {};
    return stat(".", &current) == 0 && SameFile(current, folder);
}

// Records an empty file that holds the name `name` for the file `renamed` (RenameNoReplace).
using PlaceholderRecord = std::function<int(const std::string& name, const struct stat* placeholder,
                                            const struct stat& renamed)>;

// Called with each name a file is about to be renamed to.
using RenameIntent = std::function<void(const std::string& placed)>;

// Nothing when renamed, with `stamp` the file's look in the target folder (read through
// the held descriptor, with the change time the rename set); else why not, or nothing and
// `across` set when the entry must be copied to the other file system.
std::optional<MoverReason> Rename(int sourceDir, const MatchingEntry& entry,
                                  const MoveFolder& target, TargetNames& names,
                                  const RenameIntent& intend, const PlaceholderRecord& record,
                                  std::optional<FileStamp>& stamp, bool& across) {
    const SourceHold hold = SourceHold::Take(sourceDir, entry.name, entry.expected.has_value());
    if (hold.state() == SourceHold::State::Refused) {
        return hold.Reason();
    }
    if (std::optional<MoverReason> changed = ChangedSinceMoved(hold, entry)) {
        return changed;
    }
    int error = 0;
    do {
        const std::string& placed = names.Current();
        intend(placed);
        error = RenameNoReplace(
            sourceDir, entry.name.c_str(), target.fd, placed.c_str(),
            [&](const struct stat* placeholder) {
                struct stat file {};
                return fstat(hold.fd(), &file) == 0 ? record(placed, placeholder, file) : errno;
            });
    } while (error == EEXIST && names.Next(NameTakenIn(target.fd)));
    struct stat renamed {};
    if (error == 0 && fstat(hold.fd(), &renamed) == 0) {
        stamp = StampOf(renamed, target.lastingNumbers);
    }
    if (error == EEXIST) {
        return MoverReason(TargetExistsKey);
    }
    // One device number can still span two file systems (bind mounts, subvolumes).
    across = error == EXDEV;
    return error == 0 || across ? std::nullopt : std::optional(SystemReason(error));
}

// Fewer files than this are renamed on this thread alone: another would cost more to start
// than it saves.
constexpr std::size_t ManyFiles = 64;
constexpr unsigned RenameThreads = 2;

// What becomes of one listed entry, decided before any file moves.
enum class Disposition { Held, PassedOver, OwnFile, Hidden, Link, NotAFile, Foresee, Copy, Rename };

Disposition DispositionOf(const MatchingEntry& entry, bool ownFile, bool byWildcard, bool preview,
                          bool sameFileSystem) {
    // A wildcard passes over folders and hidden files, as the Windows interpreter does, and
    // over the program's own files; a name given in full is answered.
    if (byWildcard && (entry.hidden || entry.kind == EntryKind::Other || ownFile)) {
        return Disposition::PassedOver;
    }
    if (ownFile) {
        return Disposition::OwnFile;
    }
    if (entry.hidden) {
        return Disposition::Hidden;
    }
    if (entry.kind == EntryKind::Link) {
        return Disposition::Link;
    }
    if (entry.kind == EntryKind::Other) {
        return Disposition::NotAFile;
    }
    if (preview) {
        return Disposition::Foresee;
    }
    return sameFileSystem ? Disposition::Rename : Disposition::Copy;
}

// A rename's result, told once every rename is done.
struct Renamed {
    std::optional<MoverReason> problem;
    std::optional<FileStamp> stamp;
    std::string placed;
    bool mustCopy = false;  // the entry must be copied to the other file system
};

// What a preview asks once of the folders, as the move finds it out file by file.
struct Foresight {
    int targetError = 0;   // why no file can be put into the target folder
    int removalError = 0;  // FolderRemovalError, across disks
};

// Why a move of the entry would leave it where it is now, asked in the order the move
// asks: nothing when it would move.
std::optional<MoverReason> Foresee(const MoveFolder& source, const MatchingEntry& entry,
                                   int targetDir, TargetNames& names, bool across,
                                   const Foresight& foresight) {
    const SourceHold hold =
        SourceHold::Take(source.fd, entry.name, across || entry.expected.has_value());
    if (hold.state() == SourceHold::State::Refused) {
        return hold.Reason();
    }
    if (std::optional<MoverReason> changed = ChangedSinceMoved(hold, entry)) {
        return changed;
    }
    if (!names.FirstFree(NameTakenIn(targetDir))) {
        return MoverReason(TargetExistsKey);
    }
    if (foresight.targetError != 0) {
        return SystemReason(foresight.targetError);
    }
    if (const int error =
            across ? RemovalError(source, foresight.removalError, hold.before()) : 0) {
        return CannotRemoveReason(error);
    }
    return std::nullopt;
}

// What a run has done, as it goes: each file moved with its look in the target folder, and
// the log that tells the next run of the task what this one moved if it is killed. A
// preview (`moving` false) only lists the files.
class Progress {
  public:
    Progress(MoveOutcome& outcome, bool moving, const StateFolder& state, const MoveFolder& source,
             const MoveFolder& target)
        : outcome_(outcome), moving_(moving), state_(state), source_(source), target_(target) {}

    // Begins the log, before the first file moves: a run killed at any moment after has
    // every move it made in it.
    void Ready() {
        if (moving_ && !log_ && state_.fd) {
            log_ = MovedLog::Begin(state_.fd.get(), source_, target_);
        }
    }

    // The file `name` moved, as `placed` in the target folder.
    void Moved(const std::string& name, const std::string& placed, std::optional<FileStamp> stamp) {
        if (!reported_.contains(name)) {
            Tell(name, placed, Keep(name, placed, std::move(stamp)));
        }
    }

    // Records a rename about to be made, from whichever thread makes it.
    void Intend(const std::string& name, const std::string& placed) {
        const std::lock_guard lock(logging_);
        Ready();
        log_.Intend(name, placed);
    }

    // Keeps the move in the log the moment it is made, from whichever thread made it, and
    // gives the file's stamp in the target folder.
    std::optional<FileStamp> Keep(const std::string& name, const std::string& placed,
                                  std::optional<FileStamp> stamp) {
        if (!moving_) {
            return stamp;
        }
        struct stat status {};
        if (!stamp && StatusOf(target_.fd, placed.c_str(), status)) {
            stamp = StampOf(status, target_.lastingNumbers);
        }
        if (stamp) {
            const std::lock_guard lock(logging_);
            Ready();
            log_.Add(name, placed, *stamp);
        }
        return stamp;
    }

    // Tells a move already kept, in the order the files were listed.
    void Tell(const std::string& name, const std::string& placed,
              const std::optional<FileStamp>& stamp) {
        if (!reported_.insert(name).second) {
            return;
        }
        outcome_.moved.push_back(name);
        if (placed != name) {
            outcome_.placedAs.emplace(name, placed);
        }
        if (moving_ && stamp) {
            outcome_.stamps.emplace(name, *stamp);
        }
    }

    void Stayed(const std::string& name, MoverReason problem) {
        outcome_.notMoved.push_back({name, std::move(problem)});
    }

  private:
    MoveOutcome& outcome_;
    bool moving_;
    const StateFolder& state_;
    const MoveFolder& source_;
    const MoveFolder& target_;
    std::set<std::string> reported_;
    std::mutex logging_;
    MovedLog log_;  // begun before the first file moves

  public:
    // The log outlives the run until the outcome has been told.
    MovedLog TakeLog() { return std::move(log_); }
};

// What a run did, and the log of its moves, to be dropped once the outcome was told.
struct Ran {
    MoveOutcome outcome;
    MovedLog log;
};

// Both the move and its preview: the same folders, matching and checks, so that the
// preview can never disagree with the move it foresees.
Ran Run(const MoveCommand& command, bool preview) {
    Ran ran;
    MoveOutcome& outcome = ran.outcome;
    const OpenFolder source = OpenFolderNamed(command.sourceFolder, FolderRole::Source);
    // A card not inserted: its folder is missing, or an empty folder of the system disk
    // stands where the disk is mounted.
    if (const std::optional<std::string> disk = MissingDiskOf(command.sourceFolder)) {
        outcome.waiting = MoverReason(SourceNotAvailableKey, *disk, command.sourceFolder);
        return ran;
    }
    if (!source.error.Empty()) {
        outcome.error = source.error;
        return ran;
    }
    const OpenFolder target = OpenFolderNamed(command.targetFolder, FolderRole::Target);
    if (!target.error.Empty()) {
        outcome.error = target.error;
        return ran;
    }
    if (SameFile(source.status, target.status)) {
        outcome.error = MoverReason(SameFolderKey);
        return ran;
    }
    if (const std::optional<std::string> disk = MissingDiskOf(command.targetFolder)) {
        outcome.error = MoverReason(DiskNotMountedKey, *disk, command.targetFolder);
        return ran;
    }
    MoveFolder sourceFolder{source.fd.get(), command.sourceFolder, source.status};
    MoveFolder targetFolder{target.fd.get(), command.targetFolder, target.status};
    LearnFileSystem(sourceFolder);
    LearnFileSystem(targetFolder);
    // A preview takes its turn as a move does, so that it never takes a lease that could
    // make a move at work find a file in use, and previews of overlapping tasks never
    // find each other's files open.
    outcome.waiting = WaitForTurn(source.fd.get());
    if (!outcome.waiting.Empty()) {
        return ran;
    }
    const StateFolder state = preview ? StateFolder() : OpenStateFolder();
    Progress progress(outcome, !preview, state, sourceFolder, targetFolder);
    std::set<std::string> held;  // sources another task's stopped move has copied already
    if (!preview) {
        LegacyLeftovers legacy = SettleLegacyLeftovers(sourceFolder, targetFolder);
        std::ranges::move(legacy.stayed, std::back_inserter(outcome.notMoved));
        for (const std::string& name : legacy.finished) {
            progress.Moved(name, name, std::nullopt);
        }
        if (state.fd) {
            // What a killed run moved before it could tell, then what it left half done.
            progress.Ready();
            TakeMovedLogs(state.fd.get(), sourceFolder, targetFolder,
                          [&progress](const LoggedMove& move) {
                              progress.Moved(move.name, move.placed, move.stamp);
                          });
            InterruptedMoves interrupted =
                FinishInterruptedMoves(state.fd.get(), sourceFolder, targetFolder);
            for (const PlacedFile& file : interrupted.finished) {
                progress.Moved(file.name, file.placed, std::nullopt);
            }
            std::ranges::move(interrupted.stayed, std::back_inserter(outcome.notMoved));
            held = std::move(interrupted.held);
        }
    }

    const WildcardPattern pattern(command.pattern);
    // A file moved back is named exactly, whatever characters its name holds.
    const FolderListing listing =
        command.unchanged ? NamedEntry(source.fd.get(), command.pattern, *command.unchanged)
                          : ListMatchingEntries(source.fd.get(), pattern);
    if (listing.error != 0) {
        outcome.error = FolderError(FolderRole::Source, command.sourceFolder, listing.error, true);
        return ran;
    }
    const bool sameFileSystem = source.status.st_dev == target.status.st_dev;
    Foresight foresight;
    if (preview) {
        foresight.targetError =
            faccessat(target.fd.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
        foresight.removalError = FolderRemovalError(sourceFolder);
    }
    const bool inSettingsFolder = IsSettingsFolder(source.status);
    bool anyMatch = !outcome.moved.empty() || !outcome.notMoved.empty();
    std::vector<MatchingEntry> across;
    // Begun at the first name held by an empty file for a file renamed over it, on a file
    // system that cannot refuse to replace in a rename.
    MoveJournal placeholders;
    const PlaceholderRecord recordPlaceholder = [&](const std::string& name,
                                                    const struct stat* placeholder,
                                                    const struct stat& renamed) {
        int error = state.error;
        if (!placeholders && state.fd) {
            placeholders = MoveJournal::Begin(state.fd.get(), sourceFolder, targetFolder, error);
        }
        return placeholders ? placeholders.RecordPlaceholder(name, placeholder, renamed) : error;
    };
    const auto stayed = [&progress](const std::string& name, MoverReason problem) {
        progress.Stayed(name, std::move(problem));
    };
    std::vector<Disposition> dispositions;
    dispositions.reserve(listing.entries.size());
    std::vector<const MatchingEntry*> renames;
    for (const MatchingEntry& entry : listing.entries) {
        const bool ownFile = inSettingsFolder && IsProgramFileName(entry.name);
        const Disposition disposition =
            held.contains(entry.name)
                ? Disposition::Held
                : DispositionOf(entry, ownFile, pattern.HasWildcards() && !command.unchanged,
                                preview, sameFileSystem);
        dispositions.push_back(disposition);
        if (disposition == Disposition::Rename) {
            renames.push_back(&entry);
        }
    }
    std::vector<Renamed> renamed(renames.size());
    if (!renames.empty()) {
        progress.Ready();
        // Renames in one pair of folders wait for each other in the kernel; what each file
        // costs besides (its lease, its stamp, its descriptor) goes on meanwhile on another
        // core.
        std::mutex journalling;
        const PlaceholderRecord recordOne =
            [&](const std::string& name, const struct stat* placeholder, const struct stat& file) {
                const std::lock_guard lock(journalling);
                return recordPlaceholder(name, placeholder, file);
            };
        const unsigned threads =
            renames.size() < ManyFiles
                ? 1
                : std::clamp(std::thread::hardware_concurrency(), 1U, RenameThreads);
        SplitWork(renames.size(), threads, [&](std::size_t i) {
            const MatchingEntry& entry = *renames[i];
            Renamed& result = renamed[i];
            TargetNames names(command, entry.name);
            result.problem = Rename(
                source.fd.get(), entry, targetFolder, names,
                [&](const std::string& placed) { progress.Intend(entry.name, placed); }, recordOne,
                result.stamp, result.mustCopy);
            result.placed = names.Current();
            if (!result.problem && !result.mustCopy) {
                result.stamp = progress.Keep(entry.name, result.placed, result.stamp);
            }
        });
    }
    std::size_t nextRenamed = 0;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const MatchingEntry& entry = listing.entries[i];
        const Disposition disposition = dispositions[i];
        anyMatch = anyMatch ||
                   (disposition != Disposition::Held && disposition != Disposition::PassedOver);
        switch (disposition) {
            case Disposition::Held:  // reported as held already
            case Disposition::PassedOver:
                break;
            case Disposition::OwnFile:
                stayed(entry.name, MoverReason(ProgramFileKey));
                break;
            case Disposition::Hidden:
                stayed(entry.name, MoverReason(HiddenKey));
                break;
            case Disposition::Link:
                stayed(entry.name, MoverReason(LinkKey));
                break;
            case Disposition::NotAFile:
                stayed(entry.name, MoverReason(NotAFileKey));
                break;
            case Disposition::Foresee: {
                TargetNames names(command, entry.name);
                if (const std::optional<MoverReason> problem = Foresee(
                        sourceFolder, entry, target.fd.get(), names, !sameFileSystem, foresight)) {
                    stayed(entry.name, *problem);
                } else {
                    progress.Moved(entry.name, names.Current(), std::nullopt);
                }
                break;
            }
            case Disposition::Copy:
                across.push_back(entry);
                break;
            case Disposition::Rename: {
                const Renamed& result = renamed[nextRenamed++];
                if (result.mustCopy) {
                    across.push_back(entry);
                } else if (result.problem) {
                    stayed(entry.name, *result.problem);
                } else {
                    progress.Tell(entry.name, result.placed, result.stamp);
                }
                break;
            }
        }
    }
    if (!across.empty()) {
        progress.Ready();
    }
    const std::vector<std::optional<MoverReason>> copied = MoveAcrossFileSystems(
        sourceFolder, across, targetFolder, state, command,
        [&progress](const std::string& name, const std::string& placed, const FileStamp& stamp) {
            progress.Moved(name, placed, stamp);
        });
    for (std::size_t i = 0; i < across.size(); ++i) {
        if (copied[i]) {
            stayed(across[i].name, *copied[i]);
        }
    }
    if (!anyMatch) {
        outcome.noMatch = true;
    }
    ran.log = progress.TakeLog();
    return ran;
}

}  // namespace

MoveOutcome MoveMatchingFiles(const MoveCommand& command,
                              const std::function<void(const MoveOutcome&)>& tell) {
    Ran ran = Run(command, false);
    tell(ran.outcome);
    return std::move(ran.outcome);
}

MoveOutcome PreviewMatchingFiles(const MoveCommand& command) {
    return Run(command, true).outcome;
}

}  // namespace tavrel
