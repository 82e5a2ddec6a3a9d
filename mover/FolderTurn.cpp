#include "FolderTurn.h"

#include <sys/file.h>

#include <cerrno>

namespace tavrel {

void WaitForTurn(int folder) {
    while (flock(folder, LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool TryTurn(int folder) {
    return flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

}  // namespace tavrel
