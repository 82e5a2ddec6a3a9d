#include "FolderTurn.h"

#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tavrel {

namespace {

void EndWait(int) {}

}  // namespace

bool WaitForTurn(int folder) {
    // The alarm ends the wait: without SA_RESTART the lock call returns EINTR.
    struct sigaction endWait {};
    endWait.sa_handler = EndWait;
    sigemptyset(&endWait.sa_mask);
    struct sigaction previous {};
    sigaction(SIGALRM, &endWait, &previous);
    alarm(TurnWaitSeconds);
    const bool locked = flock(folder, LOCK_EX) == 0;
    const int error = errno;
    alarm(0);
    sigaction(SIGALRM, &previous, nullptr);
    return locked || error != EINTR;
}

}  // namespace tavrel
