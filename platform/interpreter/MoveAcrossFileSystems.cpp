#include "MoveAcrossFileSystems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "CopyContents.h"
#include "MoveReasons.h"
#include "NoReplaceRename.h"
#include "PartialFile.h"
#include "UniqueFd.h"

namespace tavrel {

namespace {

// Files are copied in batches and made durable together: one flush of the file system's
// journal then serves a whole batch instead of two per file, which on a real disk is
// most of the cost. The limits bound the open files, the unflushed data, and the copies
// a killed run leaves in both folders.
constexpr std::size_t BatchFiles = 64;
constexpr off_t BatchBytes = off_t{256} << 20;

struct Pending {
    Pending(const MatchingEntry* entry, std::optional<std::string>* result)
        : entry(entry), result(result) {}

    const MatchingEntry* entry;
    std::optional<std::string>* result;
    struct stat before {};
    UniqueFd source;          // files only
    PartialFile partial;      // files only
    std::string destination;  // links only: where the link points
    bool placed = false;
};

bool SameContentStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<std::string> ReadLink(int sourceDir, Pending& pending) {
    const char* name = pending.entry->name.c_str();
    std::string destination(static_cast<std::size_t>(pending.before.st_size) + 1, '\0');
    const ssize_t length = readlinkat(sourceDir, name, destination.data(), destination.size());
    if (length < 0) {
        return SystemReason(errno);
    }
    if (static_cast<std::size_t>(length) >= destination.size()) {
        return std::string(ChangedWhileCopiedReason);
    }
    destination.resize(static_cast<std::size_t>(length));
    pending.destination = std::move(destination);
    return std::nullopt;
}

// Permissions and times travel with the file, as they do in a rename. Some file systems
// (those of most memory cards) cannot hold Unix permissions: the content is what counts,
// so a refusal there does not stop the move. Writing out starts at once, so that the
// flush of the batch finds most of the data already on its way.
std::optional<std::string> CopyFile(int sourceDir, int targetDir, Pending& pending) {
    pending.source =
        UniqueFd(openat(sourceDir, pending.entry->name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!pending.source || fstat(pending.source.get(), &pending.before) != 0) {
        return SystemReason(errno);
    }
    if (!S_ISREG(pending.before.st_mode)) {
        return std::string(NotAFileReason);
    }
    int error = 0;
    pending.partial = PartialFile::Create(targetDir, error);
    if (!pending.partial) {
        return SystemReason(error);
    }
    const int target = pending.partial.fd();
    error = CopyContents(pending.source.get(), target);
    if (error != 0) {
        return SystemReason(error);
    }
    fchmod(target, pending.before.st_mode & 07777);
    const struct timespec times[2] = {pending.before.st_atim, pending.before.st_mtim};
    futimens(target, times);
    sync_file_range(target, 0, 0, SYNC_FILE_RANGE_WRITE);
    return std::nullopt;
}

std::optional<std::string> Copy(int sourceDir, int targetDir, Pending& pending) {
    struct stat existing {};
    if (fstatat(targetDir, pending.entry->name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::string(TargetExistsReason);
    }
    if (pending.entry->kind != EntryKind::LinkToFile) {
        return CopyFile(sourceDir, targetDir, pending);
    }
    if (fstatat(sourceDir, pending.entry->name.c_str(), &pending.before, AT_SYMLINK_NOFOLLOW) !=
        0) {
        return SystemReason(errno);
    }
    return ReadLink(sourceDir, pending);
}

// Makes the copy durable and checks that it is the whole, unchanged file.
std::optional<std::string> Flush(Pending& pending) {
    if (pending.entry->kind == EntryKind::LinkToFile) {
        return std::nullopt;
    }
    const int target = pending.partial.fd();
    if (fsync(target) != 0) {
        return SystemReason(errno);
    }
    struct stat after {};
    struct stat copy {};
    if (fstat(pending.source.get(), &after) != 0 || !SameContentStamp(pending.before, after)) {
        return std::string(ChangedWhileCopiedReason);
    }
    if (fstat(target, &copy) != 0 || copy.st_size != pending.before.st_size) {
        return std::string(IncompleteCopyReason);
    }
    return std::nullopt;
}

// Gives the flushed copy its final name. A new link appears whole under its name and is
// refused if the name exists, so a link needs no partial file.
std::optional<std::string> Place(int targetDir, Pending& pending) {
    const char* name = pending.entry->name.c_str();
    if (pending.entry->kind == EntryKind::LinkToFile) {
        if (symlinkat(pending.destination.c_str(), targetDir, name) != 0) {
            return errno == EEXIST ? std::string(TargetExistsReason) : SystemReason(errno);
        }
        return std::nullopt;
    }
    const int error = RenameNoReplace(targetDir, pending.partial.name().c_str(), targetDir, name);
    if (error == EEXIST) {
        return std::string(TargetExistsReason);
    }
    if (error != 0) {
        return SystemReason(error);
    }
    pending.partial.Release();
    return std::nullopt;
}

// The source is removed only while its name still leads to what was copied, unchanged:
// a file saved over it meanwhile has not been copied.
std::optional<std::string> RemoveSource(int sourceDir, const Pending& pending) {
    const char* name = pending.entry->name.c_str();
    struct stat byName {};
    struct stat now {};
    const bool unchanged = fstatat(sourceDir, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
                           SameFile(pending.before, byName) &&
                           (!pending.source || (fstat(pending.source.get(), &now) == 0 &&
                                                SameContentStamp(pending.before, now)));
    if (!unchanged) {
        return std::string(ChangedAfterCopyReason);
    }
    if (unlinkat(sourceDir, name, 0) != 0) {
        return KeptInBothReason(errno);
    }
    return std::nullopt;
}

// Every copy is flushed before the first gets its name, so that a run killed here leaves
// as few files as possible in both folders.
void FinishBatch(int sourceDir, std::vector<Pending>& batch, int targetDir) {
    for (Pending& pending : batch) {
        *pending.result = Flush(pending);
    }
    bool anyPlaced = false;
    for (Pending& pending : batch) {
        if (!*pending.result) {
            *pending.result = Place(targetDir, pending);
            pending.placed = !*pending.result;
            anyPlaced = anyPlaced || pending.placed;
        }
    }
    const int flushError = !anyPlaced || fsync(targetDir) == 0 ? 0 : errno;
    for (Pending& pending : batch) {
        if (pending.placed) {
            *pending.result =
                flushError != 0 ? KeptInBothReason(flushError) : RemoveSource(sourceDir, pending);
        }
    }
    batch.clear();
}

}  // namespace

std::vector<std::optional<std::string>> MoveAcrossFileSystems(
    int sourceDir, const std::vector<MatchingEntry>& entries, int targetDir) {
    std::vector<std::optional<std::string>> results(entries.size());
    std::vector<Pending> batch;
    batch.reserve(BatchFiles);
    off_t batchBytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Pending& pending = batch.emplace_back(&entries[i], &results[i]);
        results[i] = Copy(sourceDir, targetDir, pending);
        if (results[i]) {
            batch.pop_back();  // drops its partial file at once: the disk may be full
            continue;
        }
        batchBytes += pending.before.st_size;
        if (batch.size() == BatchFiles || batchBytes >= BatchBytes) {
            FinishBatch(sourceDir, batch, targetDir);
            batchBytes = 0;
        }
    }
    FinishBatch(sourceDir, batch, targetDir);
    return results;
}

}  // namespace tavrel
