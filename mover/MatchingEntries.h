#pragma once

#include <string>
#include <vector>

#include "WildcardMatch.h"

namespace tavrel {

enum class EntryKind {
    File,   // a regular file
    Link,   // a symbolic link, wherever it leads
    Other,  // a folder, a device, a socket...
};

struct MatchingEntry {
    std::string name;
    EntryKind kind;
    bool hidden;  // the name starts with a dot
};

struct FolderListing {
    std::vector<MatchingEntry> entries;
    int error = 0;  // errno value when the folder could not be read to its end
};

// The entries of `folder` whose names match `pattern`, in the folder's own order. The
// whole list is taken before anything moves, so moving never disturbs the reading.
FolderListing ListMatchingEntries(int folder, const WildcardPattern& pattern);

}  // namespace tavrel
