/*
 * Lists the folder through a descriptor of its own and keeps the matching names, unsorted.
 */
#include "FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tavrel {

std::vector<std::string> NamesStartingWith(int folder, std::string_view prefix) {
    std::vector<std::string> names;
    // closedir also closes the descriptor under the listing, so a fresh one leaves the caller's
    // open and its read position unmoved.
    const int listFd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return names;
    }
    DIR* listing = fdopendir(listFd);
    if (listing == nullptr) {
        close(listFd);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(listing);
    return names;
}

}  // namespace tavrel
