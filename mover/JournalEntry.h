#pragma once

#include <sys/stat.h>

#include <string>

namespace tavrel {

// One copy about to get its real name in the target folder, and the source it was made of.
struct JournalEntry {
    std::string name;
    struct stat source {};
    struct stat copy {};
    // The copy's size and time are recorded beside its identity: a file system reuses the
    // number of a file removed, and the next file under the copy's name may get it. A
    // journal of an earlier mover names the copy by its identity alone.
    bool copyStamped = true;
};

}  // namespace tavrel
