#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

struct FolderEntry {
    std::wstring wideName;  // the exact name, to open the entry by
    std::string name;       // the same in UTF-8, to match and to report
    DWORD attributes = 0;   // FILE_ATTRIBUTE_DIRECTORY, _REPARSE_POINT, _HIDDEN, ...
};

struct FolderEntries {
    std::vector<FolderEntry> entries;
    DWORD error = 0;  // the Windows error code when the folder could not be read to its end
};

// The entries of the folder open as `folder` (with FILE_LIST_DIRECTORY access) whose names
// begin with `prefix` (every entry for an empty one), "." and ".." left out, in the
// folder's own order. The whole list is taken before anything moves, so moving never
// disturbs the reading.
FolderEntries ListFolder(HANDLE folder, std::wstring_view prefix = {});

}  // namespace tavrel
