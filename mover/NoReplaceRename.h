#pragma once

namespace tavrel {

// Gives the entry `fromName` in folder `fromDir` the name `toName` in folder `toDir`, and
// never replaces an entry that already has that name. Returns 0, or the errno value:
// EEXIST when the name is taken, EXDEV when the folders lie on different file systems.
//
// Where the system cannot refuse to replace in a rename (some network and FUSE file
// systems, such as exFAT or FAT through FUSE, which have no hard links either), the name
// is first taken by a new empty file, which only succeeds while the name is free, and the
// entry is then renamed over that file of its own. A mover killed between the two leaves
// the empty file under the name, never anybody's file replaced.
int RenameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName);

}  // namespace tavrel
