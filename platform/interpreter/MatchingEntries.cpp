/*
 * Lists the entries of an open folder whose names match a pattern, each with its kind and whether
 * its name starts with a dot. Names are filtered first, so KindOf spends its extra system calls on
 * matches only. A failure part way leaves the entries found so far beside the error.
 */
#include "MatchingEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace tavrel {

namespace {

EntryKind KindOf(int folder, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return EntryKind::File;
    }
    // Some file systems report DT_UNKNOWN for every entry, so those are settled by fstatat below,
    // as links are.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return EntryKind::Other;
    }
    struct stat own {};
    if (fstatat(folder, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::Other;
    }
    if (S_ISREG(own.st_mode)) {
        return EntryKind::File;
    }
    struct stat followed {};
    // The second call follows the link; a dangling one fails and counts as Other.
    if (S_ISLNK(own.st_mode) && fstatat(folder, entry.d_name, &followed, 0) == 0 &&
        S_ISREG(followed.st_mode)) {
        return EntryKind::LinkToFile;
    }
    return EntryKind::Other;
}

}  // namespace

FolderListing ListMatchingEntries(int folder, const WildcardPattern& pattern) {
    FolderListing listing;
    // Opened anew because closedir closes the descriptor it was given and reading moves its
    // offset; the caller's `folder` keeps both.
    const int listFd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listFd < 0 ? nullptr : fdopendir(listFd);
    if (directory == nullptr) {
        // Saved before close, which may change errno.
        listing.error = errno;
        if (listFd >= 0) {
            close(listFd);
        }
        return listing;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart.
        errno = 0;
        const dirent* entry = readdir(directory);
        if (entry == nullptr) {
            listing.error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !pattern.Matches(name)) {
            continue;
        }
        listing.entries.push_back({std::string(name), KindOf(folder, *entry), name[0] == '.'});
    }
    closedir(directory);
    return listing;
}

}  // namespace tavrel
