#include "StateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tavrel {

namespace {

// Where the XDG Base Directory rules put this user's state data; empty when the user has
// no home folder at all.
std::string StateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return state;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return home != nullptr && home[0] == '/' ? std::string(home) + "/.local/state" : std::string();
}

// mkdir -p with mode 0700 for what it creates: 0 or the errno value.
int MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) {
            return 0;
        }
    }
}

}  // namespace

StateFolder OpenStateFolder() {
    StateFolder folder;
    const std::string home = StateHome();
    if (home.empty()) {
        folder.error = ENOENT;
        return folder;
    }
    folder.path = home + "/tavrel";
    if ((folder.error = MakeFolders(folder.path)) != 0) {
        return folder;
    }
    folder.fd =
        UniqueFd(open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.fd || fstat(folder.fd.get(), &status) != 0) {
        folder.error = errno;
        folder.fd = UniqueFd();
    } else if (status.st_uid != geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        folder.error = EPERM;
        folder.fd = UniqueFd();
    }
    return folder;
}

}  // namespace tavrel
