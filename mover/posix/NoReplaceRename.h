#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace tavrel {

// Called, where RenameNoReplace must put an empty file under a name and rename over it,
// first with nothing (it is about to make one) and then with that file's status; returns
// 0, or an errno value that stops the rename.
using PlaceholderMade = std::function<int(const struct stat* placeholder)>;

// Gives the entry `fromName` in folder `fromDir` the name `toName` in folder `toDir`, and
// never replaces an entry that already has that name. Returns 0, or the errno value:
// EEXIST when the name is taken, EXDEV when the folders lie on different file systems.
//
// Where the system cannot refuse to replace in a rename (some network and FUSE file
// systems, such as exFAT or FAT through FUSE, which have no hard links either), the name
// is first taken by a new empty file, which only succeeds while the name is free, and the
// entry is then renamed over that file of its own. A mover killed between the two leaves
// the empty file under the name, never anybody's file replaced; `made` records it first,
// so that the next run removes it.
int RenameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName,
                    const PlaceholderMade& made = {});

// The same within one folder, to a name nobody can guess (UnguessableName): where the
// system cannot refuse to replace, a plain rename, since nothing can be under that name
// but by chance, and no empty file is left by a kill.
int RenameToUnguessable(int folder, const char* fromName, const char* toName);

// Whether something has the name `name` in `folder`, or it cannot be told.
bool NameTaken(int folder, const std::string& name);
inline std::function<bool(const std::string&)> NameTakenIn(int folder) {
    return [folder](const std::string& name) { return NameTaken(folder, name); };
}

}  // namespace tavrel
