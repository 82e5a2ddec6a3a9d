#pragma once

#include <string>

#include "UniqueFd.h"

namespace tavrel {

// The user's private folder for the mover's records of moves under way (its journals):
// `$XDG_STATE_HOME/tavrel`, else `~/.local/state/tavrel`, made when missing. A journal
// tells a later mover which files to remove, so it is kept where nobody but this user can
// write, never in a source or target folder, which others may share.
struct StateFolder {
    UniqueFd fd;
    std::string path;  // as found, for messages
    int error = 0;     // errno value when it cannot be used (fd is then not open)
};

// Opens the state folder, refusing one that is not this user's own or that others may
// write in (EPERM).
StateFolder OpenStateFolder();

}  // namespace tavrel
