/*
 * Removes a file only if it is the expected one, by renaming it to `aside` first and checking it
 * there. A check under the original name could be outdated by the time of the removal, as another
 * program may put a new file there. SettleAside finishes the same steps for a file found under
 * `aside`.
 */
#include "RemoveIfStill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "FileIdentity.h"
#include "NoReplaceRename.h"

namespace tavrel {

Removal RemoveIfStill(int folder, const std::string& name, const std::string& aside,
                      const struct stat& expected, bool stamp, int& error) {
    error = RenameNoReplace(folder, name.c_str(), folder, aside.c_str());
    if (error == ENOENT) {
        return Removal::Gone;
    }
    if (error != 0) {
        return Removal::Failed;
    }
    struct stat found {};
    if (StatusOf(folder, aside.c_str(), found) && SameFileAs(found, expected, stamp)) {
        if (unlinkat(folder, aside.c_str(), 0) == 0) {
            return Removal::Removed;
        }
        // Kept before the rename back, so the caller learns why the removal failed.
        error = errno;
        RenameNoReplace(folder, aside.c_str(), folder, name.c_str());
        return Removal::Failed;
    }
    // A different file goes back without replacing; if its name has been taken meanwhile, it stays
    // under `aside`.
    return RenameNoReplace(folder, aside.c_str(), folder, name.c_str()) == 0 ? Removal::Other
                                                                             : Removal::PutAside;
}

Aside SettleAside(int folder, const std::string& aside, const std::string& name,
                  const struct stat& expected, bool stamp, bool removable) {
    struct stat found {};
    if (!StatusOf(folder, aside.c_str(), found)) {
        return Aside::None;
    }
    if (removable && SameFileAs(found, expected, stamp) &&
        unlinkat(folder, aside.c_str(), 0) == 0) {
        return Aside::Removed;
    }
    return RenameNoReplace(folder, aside.c_str(), folder, name.c_str()) == 0 ? Aside::PutBack
                                                                             : Aside::Stuck;
}

}  // namespace tavrel
