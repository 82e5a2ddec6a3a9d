#pragma once

#include <windows.h>

#include <string>

#include "UniqueHandle.h"

namespace tavrel {

// The user's private folder for the mover's records of moves under way (its journals):
// `%LOCALAPPDATA%\Tavrel`, made when missing. A journal tells a later mover which files to
// remove, so it is kept where nobody but this user can write, never in a source or target
// folder, which others may share, and which may keep no owners at all (FAT, exFAT, shares).
struct StateFolder {
    UniqueHandle handle;
    std::string path;  // for messages
    DWORD error = 0;   // the Windows error code when it cannot be used (handle is then empty)
};

StateFolder OpenStateFolder();

}  // namespace tavrel
