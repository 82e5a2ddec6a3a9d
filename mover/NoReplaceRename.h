#pragma once

namespace tavrel {

// Gives the entry `fromName` in folder `fromDir` the name `toName` in folder `toDir`,
// atomically, and never replaces an entry that already has that name. Returns 0, or the
// errno value: EEXIST when the name is taken, EXDEV when the folders lie on different
// file systems.
int RenameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName);

}  // namespace tavrel
