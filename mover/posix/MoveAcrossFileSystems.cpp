#include "MoveAcrossFileSystems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "CopyContents.h"
#include "MoveBackCheck.h"
#include "MoveJournal.h"
#include "MoveReasons.h"
#include "NoReplaceRename.h"
#include "PartialFile.h"
#include "RemovalRights.h"
#include "RemoveIfStill.h"
#include "SourceHold.h"
#include "SystemErrorText.h"
#include "TargetNames.h"

namespace tavrel {

namespace {

// Files are copied in batches and made durable together: one flush of the target's file
// system then serves a whole batch, the same durability as `mv` followed by `sync -f`,
// instead of a flush of the journal per file, which on a real disk is most of the cost.
// The limits bound the open files, the unflushed data, and the copies a killed run leaves
// in both folders.
constexpr std::size_t BatchFiles = 64;
constexpr off_t BatchBytes = off_t{256} << 20;

struct Pending {
    Pending(const MatchingEntry* entry, const MoveCommand& command,
            std::optional<MoverReason>* result)
        : entry(entry), names(command, entry->name), result(result) {}

    const MatchingEntry* entry;
    TargetNames names;  // its name in the target folder
    std::optional<MoverReason>* result;
    SourceHold hold;
    PartialFile partial;
    struct stat copy {};
    FileStamp stamp;        // the copy's, once it has its name
    std::size_t index = 0;  // its entry in the batch's journal
    bool placed = false;
};

// A file system that answers a change of owner with success without making it (some FUSE
// and network file systems) must not leave set-ID bits on a copy of another owner: 0 once
// none are left, else the errno value of why they stay.
int DropLentRights(int target, const struct stat& source, struct stat& copy) {
    constexpr mode_t SetId = S_ISUID | S_ISGID;
    if ((copy.st_mode & SetId) == 0 ||
        (copy.st_uid == source.st_uid && copy.st_gid == source.st_gid)) {
        return 0;
    }
    if (fchmod(target, copy.st_mode & 07777 & ~SetId) != 0 || fstat(target, &copy) != 0) {
        return errno;
    }
    return (copy.st_mode & SetId) == 0 ? 0 : EPERM;
}

// Owner, group, permissions, times and the user's extended attributes travel with the
// file, as they do in a rename.
// Only root may give a file to another owner, and some file systems (those of most
// memory cards) hold no Unix permissions: the content is what counts, so a refusal there
// does not stop the move. Set-user-ID and set-group-ID bits, though, lend whoever runs the
// file its owner's rights: they go when the owner or group cannot be kept, as with `cp -p`
// and `mv`, or another user's program dropped into a shared source folder would come out as
// this user's. Writing out starts at once, so that the flush of the batch finds most of the
// data already on its way.
std::optional<MoverReason> Copy(const MoveFolder& source, int folderError, int targetDir,
                                MoveJournal& journal, Pending& pending) {
    const std::string& name = pending.entry->name;
    pending.hold =
        SourceHold::Take(source.fd, name, true, SourceHold::Breaks::Give, source.writtenElsewhere);
    if (pending.hold.state() == SourceHold::State::Refused) {
        return pending.hold.Reason();
    }
    if (std::optional<MoverReason> changed = ChangedSinceMoved(pending.hold, *pending.entry)) {
        return changed;
    }
    const int removeError = RemovalError(source, folderError, pending.hold.before());
    if (removeError != 0) {
        return CannotRemoveReason(removeError);
    }
    // A name taken already costs no copy: a task that keeps both files looks for a free one.
    if (!pending.names.FirstFree(NameTakenIn(targetDir))) {
        return MoverReason(TargetExistsKey);
    }
    if (pending.hold.fd() < 0) {
        return SystemReason(EACCES);
    }
    int error = 0;
    pending.partial = PartialFile::Create(
        targetDir,
        [&journal](const std::string& partial) { return journal.RecordPartial(partial); }, error);
    if (!pending.partial) {
        return SystemReason(error);
    }
    const int target = pending.partial.fd();
    const CopiedContent content = CopyContents(pending.hold.fd(), target);
    if (content.error != 0) {
        return SystemReason(content.error);
    }
    if (content.cutShort) {
        return MoverReason(IncompleteCopyKey);
    }
    CopyUserAttributes(pending.hold.fd(), target);
    const struct stat& before = pending.hold.before();
    const bool ownerKept = fchown(target, before.st_uid, before.st_gid) == 0;
    fchmod(target, before.st_mode & (ownerKept ? 07777 : 01777));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    futimens(target, times);
    sync_file_range(target, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (fstat(target, &pending.copy) != 0) {
        return SystemReason(errno);
    }
    error = DropLentRights(target, before, pending.copy);
    return error == 0 ? std::nullopt : std::optional(SystemReason(error));
}

// Why the source must stay after all, now that its copy is durable: another program
// opened it, or (without a lease) it changed, or the copy is short.
std::optional<MoverReason> Check(const Pending& pending) {
    if (!pending.hold.Untouched()) {
        return MoverReason(
            pending.hold.state() == SourceHold::State::Leased ? InUseKey : ChangedWhileCopiedKey);
    }
    if (pending.copy.st_size != pending.hold.before().st_size) {
        return MoverReason(IncompleteCopyKey);
    }
    return std::nullopt;
}

// The copy gets its name, and the look it has there (its change time included, which the
// rename sets) is read through the descriptor still open, whatever happens to the name next.
std::optional<MoverReason> Place(int targetDir, bool lastingNumbers, MoveJournal& journal,
                                 Pending& pending) {
    int error = 0;
    while (true) {
        const std::string& name = pending.names.Current();
        error =
            RenameNoReplace(targetDir, pending.partial.name().c_str(), targetDir, name.c_str(),
                            [&](const struct stat* placeholder) {
                                return journal.RecordPlaceholder(name, placeholder, pending.copy);
                            });
        if (error != EEXIST || !pending.names.Next(NameTakenIn(targetDir))) {
            break;
        }
        // Taken since it was found free: the journal learns the next name before it is taken.
        if ((error = journal.RecordPlacedAs(pending.index, pending.names.Current())) != 0) {
            break;
        }
    }
    if (error == EEXIST) {
        return MoverReason(TargetExistsKey);
    }
    if (error != 0) {
        return SystemReason(error);
    }
    pending.partial.Release();
    struct stat placed {};
    pending.stamp =
        StampOf(fstat(pending.partial.fd(), &placed) == 0 ? placed : pending.copy, lastingNumbers);
    return std::nullopt;
}

// The source is removed only while its name still leads to what was copied and nothing
// can have touched it: otherwise the copy is taken back and the source stays as it is.
// While the run holds the files open, even a file system whose file numbers do not last
// keeps theirs.
std::optional<MoverReason> RemoveSource(const MoveFolder& source, const MoveFolder& target,
                                        const Pending& pending, MoveJournal& journal) {
    const std::string& name = pending.entry->name;
    std::optional<MoverReason> problem = Check(pending);
    int error = 0;
    if (!problem) {
        switch (RemoveIfStill(source.fd, name, journal.Removing(pending.index),
                              pending.hold.before(), Likeness::Identity, error)) {
            case Removal::Removed:
            case Removal::Gone:  // moved or deleted by another program: the copy is the file
                return std::nullopt;
            case Removal::Stuck:  // the next run removes it, once the copy still has its name
                journal.Keep();
                [[fallthrough]];
            case Removal::Failed:
                return KeptInBothReason(error);
            case Removal::PutAside:
                journal.Keep();
                [[fallthrough]];
            case Removal::Other:
                problem = MoverReason(ChangedWhileCopiedKey);
        }
    }
    switch (RemoveIfStill(target.fd, pending.names.Current(), journal.Withdrawn(pending.index),
                          pending.copy, Likeness::Identity, error)) {
        case Removal::Removed:
            return problem;
        case Removal::PutAside:
        case Removal::Stuck:
            journal.Keep();
            [[fallthrough]];
        default:
            return MoverReason(StaleCopyKeptKey);
    }
}

// A batch of copies made durable together, under one journal.
struct Batch {
    MoveJournal journal;
    std::vector<Pending> pending;
    off_t bytes = 0;
};

// Every copy is flushed before the first gets its name, so that a run killed here leaves
// as few files as possible in both folders.
void FinishBatch(const MoveFolder& source, Batch& batch, const MoveFolder& target,
                 const FileMoved& moved) {
    const int targetDir = target.fd;
    const int syncError = batch.pending.empty() || syncfs(targetDir) == 0 ? 0 : errno;
    // Until here another program opening a source got it at once, and the source stays;
    // from here it waits until that source's move is done.
    const SourceHold::CommitPhase committing;
    std::vector<JournalEntry> journalled;
    for (Pending& pending : batch.pending) {
        *pending.result = syncError != 0 ? std::optional(SystemReason(syncError)) : Check(pending);
        if (!*pending.result) {
            pending.index = journalled.size();
            JournalEntry& entry = journalled.emplace_back();
            entry.name = pending.entry->name;
            entry.source = pending.hold.before();
            entry.copy = pending.copy;
            if (pending.names.Renamed()) {
                entry.placedAs = pending.names.Current();
            }
        } else {
            pending.hold = SourceHold();
        }
    }
    const int journalError = journalled.empty() ? 0 : batch.journal.RecordEntries(journalled);
    bool anyPlaced = false;
    for (Pending& pending : batch.pending) {
        if (!*pending.result) {
            *pending.result = journalError != 0
                                  ? SystemReason(journalError)
                                  : Place(targetDir, target.lastingNumbers, batch.journal, pending);
            pending.placed = !*pending.result;
            anyPlaced = anyPlaced || pending.placed;
        }
    }
    const int flushError = !anyPlaced || fsync(targetDir) == 0 ? 0 : errno;
    for (Pending& pending : batch.pending) {
        if (pending.placed) {
            *pending.result = flushError != 0
                                  ? KeptInBothReason(flushError)
                                  : RemoveSource(source, target, pending, batch.journal);
            if (!*pending.result) {
                moved(pending.entry->name, pending.names.Current(), pending.stamp);
            }
        }
        pending.hold = SourceHold();  // its file is done: whoever waits for it goes on
    }
    // The partial copies left go before the journal that names them.
    batch.pending.clear();
    batch.journal = MoveJournal();
    batch.bytes = 0;
}

}  // namespace

std::vector<std::optional<MoverReason>> MoveAcrossFileSystems(
    const MoveFolder& source, const std::vector<const MatchingEntry*>& entries,
    const MoveFolder& target, const StateFolder& state, const MoveCommand& command,
    const FileMoved& moved) {
    std::vector<std::optional<MoverReason>> results(entries.size());
    if (!state.fd && !entries.empty()) {
        const MoverReason problem(StateFolderKey, SystemErrorText(state.error), state.path);
        std::ranges::fill(results, problem);
        return results;
    }
    Batch batch;
    batch.pending.reserve(BatchFiles);
    const int folderError = entries.empty() ? 0 : FolderRemovalError(source);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!batch.journal) {
            int error = 0;
            batch.journal = MoveJournal::Begin(state.fd.get(), source, target, error);
            if (!batch.journal) {
                results[i] = MoverReason(StateFolderKey, SystemErrorText(error), state.path);
                continue;
            }
        }
        Pending& pending = batch.pending.emplace_back(entries[i], command, &results[i]);
        results[i] = Copy(source, folderError, target.fd, batch.journal, pending);
        if (results[i]) {
            batch.pending.pop_back();  // drops its partial file at once: the disk may be full
            continue;
        }
        batch.bytes += pending.hold.before().st_size;
        if (batch.pending.size() == BatchFiles || batch.bytes >= BatchBytes) {
            FinishBatch(source, batch, target, moved);
        }
    }
    FinishBatch(source, batch, target, moved);
    return results;
}

}  // namespace tavrel
