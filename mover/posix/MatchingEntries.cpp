/*
 * Builds the list of folder entries to move, by scanning a folder against a pattern or by looking
 * up one exact name. Symbolic links are classed as links and not followed. Failures come back as
 * an errno value in the listing, beside whatever entries were read before.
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
    unsigned char type = entry.d_type;
    // Some file systems leave the type unset, so the entry itself is asked; one that vanished
    // meanwhile counts as Other.
    if (type == DT_UNKNOWN) {
        struct stat own {};
        if (fstatat(folder, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::Other;
        }
        type = S_ISREG(own.st_mode) ? DT_REG : S_ISLNK(own.st_mode) ? DT_LNK : DT_UNKNOWN;
    }
    return type == DT_REG ? EntryKind::File : type == DT_LNK ? EntryKind::Link : EntryKind::Other;
}

}  // namespace

FolderListing ListMatchingEntries(int folder, const WildcardPattern& pattern) {
    FolderListing listing;
    // A fresh open has its own read position, and closedir can close it without touching the
    // caller's descriptor.
    const int listFd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listFd < 0 ? nullptr : fdopendir(listFd);
    if (directory == nullptr) {
        listing.error = errno;
        if (listFd >= 0) {
            close(listFd);
        }
        return listing;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only errno, cleared before each
        // call, tells them apart.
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

FolderListing NamedEntry(int folder, const std::string& name, const FileStamp& expected) {
    FolderListing listing;
    struct stat own {};
    if (fstatat(folder, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing name is an empty listing with error 0, not a failure.
        listing.error = errno == ENOENT ? 0 : errno;
        return listing;
    }
    const EntryKind kind = S_ISREG(own.st_mode)   ? EntryKind::File
                           : S_ISLNK(own.st_mode) ? EntryKind::Link
                                                  : EntryKind::Other;
    listing.entries.push_back({name, kind, name.starts_with('.'), expected});
    return listing;
}

}  // namespace tavrel
