/*
 * Opens both folders, lists the source entries that match the pattern and sends each one of three
 * ways: answered with a reason, renamed straight into the target, or gathered into a batch that is
 * copied to another file system. Listing, renaming and copying all work through the two folder
 * descriptors, which stay open until the end. A failure before the loop returns with only the
 * error set. After that, each entry not passed over adds to the moved count or to notMoved.
 */
#include "MoveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "MatchingEntries.h"
#include "MoveAcrossFileSystems.h"
#include "MoveReasons.h"
#include "NoReplaceRename.h"
#include "PartialFile.h"
#include "UniqueFd.h"
#include "WildcardMatch.h"

namespace tavrel {

namespace {

constexpr std::string_view NoMatchError = "The system cannot find the file specified.";

// While the error is empty, the descriptor is open and the status filled in; callers test the
// error before they use either.
struct OpenFolder {
    UniqueFd fd;
    struct stat status {};
    std::string error;
};

OpenFolder OpenFolderNamed(const std::string& path, const char* role) {
    OpenFolder folder;
    folder.fd = UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string quoted = "\"" + path + "\"";
    if (!folder.fd) {
        if (errno == ENOENT) {
            folder.error = std::string("The ") + role + " folder " + quoted + " does not exist.";
        } else if (errno == ENOTDIR) {
            folder.error = std::string("The ") + role + " " + quoted + " is not a folder.";
        } else {
            folder.error = std::string("The ") + role + " folder " + quoted +
                           " cannot be opened: " + std::strerror(errno) + ".";
        }
    } else if (fstat(folder.fd.get(), &folder.status) != 0) {
        folder.error = std::string("The ") + role + " folder " + quoted +
                       " cannot be read: " + std::strerror(errno) + ".";
    }
    return folder;
}

// Nothing when renamed; else why not, or nothing and `across` set when the entry must be
// copied to the other file system.
std::optional<std::string> Rename(int sourceDir, const MatchingEntry& entry, int targetDir,
                                  bool& across) {
    const char* name = entry.name.c_str();
    // Both names are relative to the open folders, so the entry keeps its name.
    const int error = RenameNoReplace(sourceDir, name, targetDir, name);
    if (error == EEXIST) {
        return std::string(TargetExistsReason);
    }
    // One device number can still span two file systems (bind mounts, subvolumes).
    across = error == EXDEV;
    // An empty result has two meanings, so the caller must look at `across` before it counts the
    // entry as moved.
    return error == 0 || across ? std::nullopt : std::optional(SystemReason(error));
}

}  // namespace

MoveOutcome MoveMatchingFiles(const MoveCommand& command) {
    MoveOutcome outcome;
    const OpenFolder source = OpenFolderNamed(command.sourceFolder, "source");
    if (!source.error.empty()) {
        outcome.error = source.error;
        return outcome;
    }
    const OpenFolder target = OpenFolderNamed(command.targetFolder, "target");
    if (!target.error.empty()) {
        outcome.error = target.error;
        return outcome;
    }
    // Device and inode together identify a folder, so one folder given under two spellings or
    // through a link is caught too. An inode number alone can repeat on another file system.
    if (source.status.st_dev == target.status.st_dev &&
        source.status.st_ino == target.status.st_ino) {
        outcome.error = "The source and the target are the same folder; nothing to move.";
        return outcome;
    }
    const WildcardPattern pattern(command.pattern);
    const FolderListing listing = ListMatchingEntries(source.fd.get(), pattern);
    if (listing.error != 0) {
        outcome.error = "The source folder \"" + command.sourceFolder +
                        "\" cannot be read: " + std::strerror(listing.error) + ".";
        return outcome;
    }
    // This comes after the early returns, so a command refused there removes nothing from the
    // target.
    RemoveAbandonedPartialFiles(target.fd.get());
    // Equal device numbers only mean that a rename is worth trying; the rename itself can still
    // send an entry to the batch.
    const bool sameFileSystem = source.status.st_dev == target.status.st_dev;
    bool anyMatch = false;
    std::vector<MatchingEntry> across;
    // Turns one answer into the outcome: a problem is listed under the name, no problem counts as
    // one file moved.
    const auto record = [&outcome](const std::string& name, std::optional<std::string> problem) {
        if (problem) {
            outcome.notMoved.push_back({name, std::move(*problem)});
        } else {
            ++outcome.moved;
        }
    };
    for (const MatchingEntry& entry : listing.entries) {
        const bool movable = !entry.hidden && entry.kind != EntryKind::Other;
        // A wildcard passes over folders and hidden files, as the Windows interpreter
        // does; a name given in full is answered.
        if (!movable && pattern.HasWildcards()) {
            // Passed over before anyMatch is set: if `*.MP4` finds only a folder `old.MP4`, the
            // outcome is NoMatchError, while the full name `old.MP4` is answered with
            // NotAFileReason.
            continue;
        }
        anyMatch = true;
        if (entry.hidden) {
            record(entry.name, std::string(HiddenReason));
        } else if (entry.kind == EntryKind::Other) {
            record(entry.name, std::string(NotAFileReason));
        } else if (!sameFileSystem) {
            across.push_back(entry);
        } else {
            bool mustCopy = false;
            std::optional<std::string> problem =
                Rename(source.fd.get(), entry, target.fd.get(), mustCopy);
            if (mustCopy) {
                across.push_back(entry);
            } else {
                record(entry.name, std::move(problem));
            }
        }
    }
    std::vector<std::optional<std::string>> copied =
        MoveAcrossFileSystems(source.fd.get(), across, target.fd.get());
    // The results come in the order of the batch, so index i is the same file in both vectors.
    // Problems met while copying are listed after those found in the loop.
    for (std::size_t i = 0; i < across.size(); ++i) {
        record(across[i].name, std::move(copied[i]));
    }
    if (!anyMatch) {
        outcome.error = std::string(NoMatchError);
    }
    return outcome;
}

}  // namespace tavrel
