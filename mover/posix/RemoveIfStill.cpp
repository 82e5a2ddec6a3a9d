/*
 * A file is removed only if it is still the expected one: it is first renamed to an aside name and
 * compared there, so that a file arriving under the old name meanwhile is not the one unlinked.
 * One that differs or cannot be unlinked is renamed back without replacing anything. SettleAside
 * does the second half alone, for a file already under an aside name.
 */
#include "RemoveIfStill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "FileIdentity.h"
#include "NoReplaceRename.h"

namespace tavrel {

namespace {

// A file can hold only so many names: a taken name is another user's guess, or a leftover.
constexpr int MaxAsideAttempts = 8;

}  // namespace

Removal RemoveIfStill(int folder, const std::string& name, AsideName& aside,
                      const struct stat& expected, Likeness likeness, int& error) {
    error = RenameToUnguessable(folder, name.c_str(), aside.name.c_str());
    // The rename above was the first try, so at most 7 more names are drawn. Each is stored in
    // `aside` before its rename, so the caller can find a file left there.
    for (int attempt = 1; error == EEXIST && aside.next && attempt < MaxAsideAttempts; ++attempt) {
        std::optional<std::string> next = aside.next();
        if (!next) {
            break;
        }
        aside.name = std::move(*next);
        error = RenameToUnguessable(folder, name.c_str(), aside.name.c_str());
    }
    if (error == ENOENT) {
        return Removal::Gone;
    }
    if (error != 0) {
        return Removal::Failed;
    }
    const char* asideName = aside.name.c_str();
    struct stat found {};
    if (StatusOf(folder, asideName, found) && Alike(found, expected, likeness)) {
        if (unlinkat(folder, asideName, 0) == 0) {
            return Removal::Removed;
        }
        // Kept before the rename back, so that `error` tells why the unlink failed.
        error = errno;
        return RenameNoReplace(folder, asideName, folder, name.c_str()) == 0 ? Removal::Failed
                                                                             : Removal::Stuck;
    }
    return RenameNoReplace(folder, asideName, folder, name.c_str()) == 0 ? Removal::Other
                                                                         : Removal::PutAside;
}

Aside SettleAside(int folder, const std::string& aside, const std::string& name,
                  const struct stat& expected, Likeness likeness, bool removable) {
    struct stat found {};
    if (!StatusOf(folder, aside.c_str(), found)) {
        return Aside::None;
    }
    // A failed unlink falls through to the rename back, like a file that differs or may not be
    // removed.
    if (removable && Alike(found, expected, likeness) && unlinkat(folder, aside.c_str(), 0) == 0) {
        return Aside::Removed;
    }
    return RenameNoReplace(folder, aside.c_str(), folder, name.c_str()) == 0 ? Aside::PutBack
                                                                             : Aside::Stuck;
}

}  // namespace tavrel
