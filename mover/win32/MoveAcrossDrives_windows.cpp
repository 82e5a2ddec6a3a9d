#include "MoveAcrossDrives_windows.h"

#include "MoveBackCheck_windows.h"
#include "MoveReasons.h"
#include "OwnFiles_windows.h"
#include "SourceHandle_windows.h"
#include "SystemErrorText.h"
#include "TargetNames.h"
#include "TestPause_windows.h"
#include "WideText.h"

namespace tavrel {

namespace {

constexpr DWORD CopyChunk = 1u << 20;

// Files go in batches, as on POSIX systems: the journal is written once for a batch instead
// of twice for every file. The limits bound the files held open, the data copied before
// the first name is given, and the files a killed run leaves in both folders. Each copy is
// still flushed on its own: Windows flushes a whole drive only for an administrator.
constexpr std::size_t BatchFiles = MaxJournalEntries;
constexpr ULONGLONG BatchBytes = ULONGLONG{256} << 20;

// The attributes a copy takes from its file; hidden and system files never move.
constexpr DWORD CarriedAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_READONLY;

// Times and attributes travel with the file, as in a move within one drive. The partial
// file's hidden attribute goes before it gets its name, so that a kill never leaves the
// user's file hidden; a read-only attribute comes after (`final`), since the partial file
// must stay removable until then.
DWORD CarryBasics(HANDLE source, HANDLE copy, bool final) {
    FILE_BASIC_INFO basics{};
    if (!GetFileInformationByHandleEx(source, FileBasicInfo, &basics, sizeof basics)) {
        return GetLastError();
    }
    DWORD attributes = basics.FileAttributes & CarriedAttributes;
    if (!final) {
        attributes &= ~FILE_ATTRIBUTE_READONLY;
    }
    basics.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    // The change time is the system's to keep.
    basics.ChangeTime.QuadPart = 0;
    return SetFileInformationByHandle(copy, FileBasicInfo, &basics, sizeof basics) ? 0
                                                                                   : GetLastError();
}

// A file of the batch, copied and waiting for its name.
struct Pending {
    Pending(const FolderEntry* entry, const MoveCommand& command, AcrossDrivesOutcome* outcome)
        : entry(entry), names(command, entry->name), outcome(outcome) {}

    const FolderEntry* entry;
    TargetNames names;  // its name in the target folder
    AcrossDrivesOutcome* outcome;
    SourceHandle hold;
    OwnFile partial;
    FileStatus copy;
    bool placed = false;
};

class Mover {
  public:
    Mover(const SourceFolder& source, const TargetFolder& target)
        : source_(source), target_(target), buffer_(CopyChunk) {}

    // Copies the file into a partial file of its own, flushed to disk: nothing when the
    // copy may get its name, else why the file stays.
    std::optional<MoverReason> Copy(Pending& pending, const std::optional<FileStamp>& expected) {
        const std::wstring& name = pending.entry->wideName;
        pending.hold = SourceHandle::Take(source_.handle, source_.id.volume, name);
        const SourceHandle& hold = pending.hold;
        if (hold.refusal()) {
            return hold.refusal();
        }
        if (std::optional<MoverReason> changed =
                ChangedSinceMoved(hold.status(), hold.get(), expected)) {
            return changed;
        }
        // A name taken already costs no copy: a task that keeps both files looks for a free one.
        if (!pending.names.FirstFree(NameTakenIn(target_.handle))) {
            return MoverReason(TargetExistsKey);
        }
        if (std::optional<MoverReason> refusal = CannotLeaveItsDrive(hold.get(), hold.status())) {
            return refusal;
        }
        DWORD error = 0;
        if (!journal_) {
            error = target_.state->error;
            if (target_.state->handle) {
                journal_ =
                    DriveJournal::Create(target_.state->handle.get(), source_, target_.path, error);
            }
            if (!journal_) {
                return MoverReason(StateFolderKey, SystemErrorText(static_cast<int>(error)),
                                   target_.state->path);
            }
        }
        pending.partial = OwnFile::Create(
            target_.handle, PartialPrefix, Access::Inherited, error,
            [this](const std::wstring& partial) { return journal_.RecordPartial(partial); });
        if (!pending.partial) {
            return SystemReason(static_cast<int>(error));
        }
        const HANDLE partial = pending.partial.get();
        ULONGLONG copied = 0;
        if ((error = CopyContents(hold.get(), partial, copied)) != 0 ||
            (error = CarryBasics(hold.get(), partial, false)) != 0 ||
            (!FlushFileBuffers(partial) && (error = GetLastError()) != 0)) {
            return SystemReason(static_cast<int>(error));
        }
        if (copied != hold.status().size) {
            return MoverReason(IncompleteCopyKey);
        }
        if (!StatusInFolder(partial, target_.volume, pending.copy)) {
            return SystemReason(static_cast<int>(GetLastError()));
        }
        return std::nullopt;
    }

    // Gives the batch's copies their names, then removes their sources; the journal names
    // the copies in between, so that a kill there is finished by the next run.
    void FinishBatch(std::vector<Pending>& batch) {
        if (batch.empty()) {
            return;
        }
        std::vector<DriveJournalEntry> entries;
        for (const Pending& pending : batch) {
            DriveJournalEntry& entry = entries.emplace_back();
            entry.name = pending.entry->wideName;
            entry.source = pending.hold.status();
            entry.copy = pending.copy.id;
            if (pending.names.Renamed()) {
                entry.placedAs = Widen(pending.names.Current()).value_or(std::wstring());
            }
        }
        DWORD error = 0;
        if ((error = journal_.Record(entries)) != 0) {
            for (Pending& pending : batch) {
                pending.outcome->problem = SystemReason(static_cast<int>(error));
            }
            batch.clear();
            return;
        }
        bool anyPlaced = false;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Pending& pending = batch[i];
            error = Place(pending, entries, i);
            if (error != 0) {
                pending.outcome->problem = error == ERROR_ALREADY_EXISTS
                                               ? MoverReason(TargetExistsKey)
                                               : SystemReason(static_cast<int>(error));
                continue;
            }
            pending.partial.Release();
            pending.placed = anyPlaced = true;
            if ((pending.hold.status().attributes & FILE_ATTRIBUTE_READONLY) != 0) {
                CarryBasics(pending.hold.get(), pending.partial.get(), true);
            }
        }
        if (anyPlaced) {
            TestPause("placed");
        }
        for (Pending& pending : batch) {
            if (pending.placed) {
                error = RemoveSource(pending.hold);
                pending.hold.Close();
                if (error != 0) {
                    pending.outcome->problem = KeptInBothReason(static_cast<int>(error));
                } else {
                    pending.outcome->stamp = StampOf(pending.copy, pending.partial.get());
                    pending.outcome->placed = pending.names.Current();
                }
            }
        }
        // The partial copies left go before the records of them.
        batch.clear();
        journal_.Clear();
    }

  private:
    // Gives the copy of `entries[index]` its name; where that is found taken and the task
    // keeps both files, the next free numbered one, journalled before it is taken.
    DWORD Place(Pending& pending, std::vector<DriveJournalEntry>& entries, std::size_t index) {
        for (;;) {
            const std::optional<std::wstring> name = Widen(pending.names.Current());
            DWORD error = name ? RenameInto(pending.partial.get(), target_.handle, *name)
                               : ERROR_INVALID_NAME;
            if (error != ERROR_ALREADY_EXISTS || !pending.names.Next(NameTakenIn(target_.handle))) {
                return error;
            }
            entries[index].placedAs = Widen(pending.names.Current()).value_or(std::wstring());
            if ((error = journal_.Record(entries)) != 0) {
                return error;
            }
        }
    }

    // Removes the source through its hold. Where the system removes no read-only file, the
    // attribute goes first, and comes back when the removal fails.
    static DWORD RemoveSource(const SourceHandle& hold) {
        const bool clear = (hold.status().attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                           !RemovesReadOnlyFiles(hold.get());
        DWORD error = clear ? SetReadOnly(hold.get(), false) : 0;
        if (error == 0 && (error = RemoveThrough(hold.get())) != 0 && clear) {
            SetReadOnly(hold.get(), true);
        }
        return error;
    }

    // Copies everything from `source` to `target`; 0, or the Windows error code of the
    // failure (ERROR_DISK_FULL for a full disk). `copied` counts the bytes.
    DWORD CopyContents(HANDLE source, HANDLE target, ULONGLONG& copied) {
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(source, buffer_.data(), CopyChunk, &got, nullptr)) {
                return GetLastError();
            }
            if (got == 0) {
                return 0;
            }
            DWORD written = 0;
            if (!WriteFile(target, buffer_.data(), got, &written, nullptr)) {
                return GetLastError();
            }
            if (written != got) {
                return ERROR_DISK_FULL;
            }
            copied += got;
            TestPause("copying");
        }
    }

    const SourceFolder& source_;
    TargetFolder target_;
    std::vector<char> buffer_;  // one for every copy: a fresh megabyte per file is no small cost
    DriveJournal journal_;      // made before the first partial copy, removed at the end
};

}  // namespace

std::optional<MoverReason> CannotLeaveItsDrive(HANDLE hold, const FileStatus& status) {
    if ((status.attributes & FILE_ATTRIBUTE_READONLY) == 0 || RemovesReadOnlyFiles(hold)) {
        return std::nullopt;
    }
    // Tried now, before anything is copied: the attribute goes only for the removal.
    DWORD error = SetReadOnly(hold, false);
    if (error == 0) {
        error = SetReadOnly(hold, true);
    }
    return error == 0 ? std::nullopt
                      : std::optional(
                            MoverReason(ReadOnlyFileKey, SystemErrorText(static_cast<int>(error))));
}

std::vector<AcrossDrivesOutcome> MoveAcrossDrives(const SourceFolder& source,
                                                  const std::vector<const FolderEntry*>& entries,
                                                  const TargetFolder& target,
                                                  const MoveCommand& command) {
    std::vector<AcrossDrivesOutcome> outcomes(entries.size());
    Mover mover(source, target);
    std::vector<Pending> batch;
    batch.reserve(BatchFiles);
    ULONGLONG batchBytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Pending& pending = batch.emplace_back(entries[i], command, &outcomes[i]);
        outcomes[i].problem = mover.Copy(pending, command.unchanged);
        if (outcomes[i].problem) {
            batch.pop_back();  // drops its partial file at once: the disk may be full
            continue;
        }
        batchBytes += pending.hold.status().size;
        if (batch.size() == BatchFiles || batchBytes >= BatchBytes) {
            mover.FinishBatch(batch);
            batchBytes = 0;
        }
    }
    mover.FinishBatch(batch);
    return outcomes;
}

}  // namespace tavrel
