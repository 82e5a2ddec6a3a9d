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
    // The name the copy takes in the target folder, when not its own (a task that keeps both
    // files of one name).
    std::string placedAs;

    const std::string& Placed() const { return placedAs.empty() ? name : placedAs; }
};

}  // namespace tavrel
