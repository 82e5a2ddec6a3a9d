#include "WithdrawCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NoReplaceRename.h"

namespace tavrel {

namespace {

bool IsCopy(int folder, const std::string& name, dev_t device, ino_t inode) {
    struct stat byName {};
    return fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           byName.st_dev == device && byName.st_ino == inode;
}

}  // namespace

bool WithdrawCopy(int targetDir, const std::string& name, dev_t device, ino_t inode) {
    // Out of the way first, under a name nobody else uses, so that what gets removed is
    // surely what was looked at.
    static unsigned serial = 0;
    const std::string aside =
        ".tavrel-withdrawn-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    if (RenameNoReplace(targetDir, name.c_str(), targetDir, aside.c_str()) != 0) {
        return false;
    }
    if (IsCopy(targetDir, aside, device, inode)) {
        return unlinkat(targetDir, aside.c_str(), 0) == 0;
    }
    RenameNoReplace(targetDir, aside.c_str(), targetDir, name.c_str());
    return false;
}

}  // namespace tavrel
