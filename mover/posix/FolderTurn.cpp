#include "FolderTurn.h"

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "LockHolder.h"
#include "MoverReason.h"

namespace tavrel {

namespace {

void EndWait(int) {}

// The name movers run under, as the system shows a process's name.
constexpr std::string_view MoverName = "tavrel-cmd";

}  // namespace

MoverReason WaitForTurn(int folder) {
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
    if (locked || error != EINTR) {
        return {};
    }
    struct stat status {};
    const std::optional<LockHolder> holder =
        fstat(folder, &status) == 0 ? FlockHolderOf(status) : std::nullopt;
    if (!holder) {
        return MoverReason(FolderLockHeldKey);
    }
    if (holder->name == MoverName) {
        return MoverReason(BusyFolderKey);
    }
    return MoverReason(FolderLockHeldByKey,
                       holder->name.empty()
                           ? "process " + std::to_string(holder->pid)
                           : holder->name + ", process " + std::to_string(holder->pid));
}

}  // namespace tavrel
