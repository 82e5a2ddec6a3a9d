#include "SourceHold.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "FileIdentity.h"
#include "MoveReasons.h"

namespace tavrel {

namespace {

// A broken lease is announced with SIGIO, whose default is to end the process. For a
// rename the mover asks the lease instead of waiting for the signal.
void IgnoreLeaseBreakSignal() {
    static const bool ignored = std::signal(SIGIO, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

volatile std::sig_atomic_t committing = 0;

// The lease of the file the signal names is given back at once, unless a move is being
// committed: the program that opened the file goes on, and the hold finds its lease gone.
void GiveLeaseBack(int, siginfo_t* info, void*) {
    if (committing == 0) {
        const int saved = errno;
        fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
        errno = saved;
    }
}

// The signal that tells a copy's hold which of its files another program opens.
int LeaseBreakSignal() {
    static const int signal = [] {
        struct sigaction answer {};
        answer.sa_sigaction = GiveLeaseBack;
        answer.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&answer.sa_mask);
        const int number = SIGRTMIN + 1;
        return sigaction(number, &answer, nullptr) == 0 ? number : 0;
    }();
    return signal;
}

}  // namespace

SourceHold::CommitPhase::CommitPhase() {
    committing = 1;
}

SourceHold::CommitPhase::~CommitPhase() {
    committing = 0;
}

SourceHold SourceHold::Take(int folder, const std::string& name, bool withStatus, Breaks breaks) {
    IgnoreLeaseBreakSignal();
    SourceHold hold;
    const auto refuse = [&hold](std::string reason, bool inUse = false) {
        hold.reason_ = std::move(reason);
        hold.inUse_ = inUse;
        return std::move(hold);
    };
    // Without blocking: a file leased by another program (a file server, another mover)
    // answers at once instead of after that program let go.
    hold.fd_ =
        UniqueFd(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    int leaseError = errno;
    if (!hold.fd_ && leaseError == EWOULDBLOCK) {
        return refuse(std::string(InUseReason), true);
    }
    // Only a regular file takes a lease, so one granted also tells what the file is.
    if (hold.fd_) {
        // Told before the lease exists, so that no break can come unanswered.
        if (breaks == Breaks::Give && LeaseBreakSignal() != 0) {
            fcntl(hold.fd_.get(), F_SETSIG, LeaseBreakSignal());
        }
        if (fcntl(hold.fd_.get(), F_SETLEASE, F_WRLCK) == 0) {
            hold.state_ = State::Leased;
            if (withStatus && fstat(hold.fd_.get(), &hold.before_) != 0) {
                return refuse(SystemReason(errno));
            }
            return hold;
        }
        leaseError = errno;
        if (leaseError == EAGAIN) {
            return refuse(std::string(InUseReason), true);
        }
    }
    const int statResult = hold.fd_
                               ? fstat(hold.fd_.get(), &hold.before_)
                               : fstatat(folder, name.c_str(), &hold.before_, AT_SYMLINK_NOFOLLOW);
    if (statResult != 0) {
        return refuse(errno == ENOENT ? std::string(VanishedReason) : SystemReason(errno));
    }
    if (!S_ISREG(hold.before_.st_mode)) {
        return refuse(std::string(NotAFileReason));
    }
    // The change time, which the system sets and nobody can, tells when the file was last
    // written (or renamed into the folder); a modification time may be set to anything, a
    // time to come included, and a file would then wait for ever.
    const time_t now = std::time(nullptr);
    if (hold.before_.st_ctim.tv_sec > now + QuietSeconds) {
        return refuse(std::string(ChangeTimeAheadReason));
    }
    if (hold.before_.st_ctim.tv_sec > now - QuietSeconds) {
        return refuse(std::string(RecentlyChangedReason));
    }
    hold.state_ = State::Quiet;
    return hold;
}

bool SourceHold::Untouched() const {
    if (state_ == State::Leased) {
        return fcntl(fd_.get(), F_GETLEASE) == F_WRLCK;
    }
    // A write that kept the size and put the modification time back still moves the
    // change time.
    struct stat now {};
    return state_ == State::Quiet && fd_ && fstat(fd_.get(), &now) == 0 &&
           SameStamp(before_, now) && now.st_ctim.tv_sec == before_.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == before_.st_ctim.tv_nsec;
}

}  // namespace tavrel
