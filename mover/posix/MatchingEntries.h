#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EntryKind.h"
#include "FileStamp.h"
#include "WildcardMatch.h"

namespace tavrel {

struct MatchingEntry {
    MatchingEntry(std::string name, EntryKind kind, bool hidden,
                  std::optional<FileStamp> expected = std::nullopt)
        : name(std::move(name)), kind(kind), hidden(hidden), expected(expected) {}

    std::string name;
    EntryKind kind;
    bool hidden;  // the name starts with a dot
    // Moving a file back: it moves only while it still looks like this (UnchangedSince).
    std::optional<FileStamp> expected;
};

struct FolderListing {
    std::vector<MatchingEntry> entries;
    int error = 0;  // errno value when the folder could not be read to its end
};

// The entries of `folder` whose names match `pattern`, in the folder's own order. The
// whole list is taken before anything moves, so moving never disturbs the reading.
FolderListing ListMatchingEntries(int folder, const WildcardPattern& pattern);

// The one entry `name` of `folder`, its letter case as given, expected to look like
// `expected`; none when there is no such entry.
FolderListing NamedEntry(int folder, const std::string& name, const FileStamp& expected);

}  // namespace tavrel
