#include "SourceHold.h"

#include <fcntl.h>
#include <sys/stat.h>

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

bool SourceHold::Quiet() {
    // The change time, which the system sets and nobody can, tells when the file was last
    // written (or renamed into the folder); a modification time may be set to anything, a
    // time to come included, and a file would then wait for ever.
    const time_t now = std::time(nullptr);
    if (before_.st_ctim.tv_sec > now + QuietSeconds) {
        reason_ = MoverReason(ChangeTimeAheadKey);
        return false;
    }
    if (before_.st_ctim.tv_sec > now - QuietSeconds) {
        reason_ = MoverReason(RecentlyChangedKey);
        return false;
    }
    return true;
}

SourceHold SourceHold::Take(int folder, const std::string& name, bool withStatus, Breaks breaks,
                            bool writtenElsewhere) {
    IgnoreLeaseBreakSignal();
    SourceHold hold;
    const auto refuse = [&hold](MoverReason reason, bool inUse = false) {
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
        return refuse(MoverReason(InUseKey), true);
    }
    // Only a regular file takes a lease, so one granted also tells what the file is.
    if (hold.fd_) {
        // Told before the lease exists, so that no break can come unanswered.
        if (breaks == Breaks::Give && LeaseBreakSignal() != 0) {
            fcntl(hold.fd_.get(), F_SETSIG, LeaseBreakSignal());
        }
        if (fcntl(hold.fd_.get(), F_SETLEASE, F_WRLCK) == 0) {
            hold.state_ = State::Leased;
            if ((withStatus || writtenElsewhere) && fstat(hold.fd_.get(), &hold.before_) != 0) {
                return refuse(SystemReason(errno));
            }
            if (writtenElsewhere && !hold.Quiet()) {
                hold.state_ = State::Refused;
                return hold;
            }
            hold.alsoQuiet_ = writtenElsewhere;
            return hold;
        }
        leaseError = errno;
        if (leaseError == EAGAIN) {
            return refuse(MoverReason(InUseKey), true);
        }
    }
    const int statResult = hold.fd_
                               ? fstat(hold.fd_.get(), &hold.before_)
                               : fstatat(folder, name.c_str(), &hold.before_, AT_SYMLINK_NOFOLLOW);
    if (statResult != 0) {
        return refuse(errno == ENOENT ? MoverReason(VanishedKey) : SystemReason(errno));
    }
    if (!S_ISREG(hold.before_.st_mode)) {
        return refuse(MoverReason(NotAFileKey));
    }
    if (!hold.Quiet()) {
        return hold;
    }
    hold.state_ = State::Quiet;
    return hold;
}

bool SourceHold::Untouched() const {
    if (state_ == State::Leased && fcntl(fd_.get(), F_GETLEASE) != F_WRLCK) {
        return false;
    }
    if (state_ == State::Leased && !alsoQuiet_) {
        return true;
    }
    // A write that kept the size and put the modification time back still moves the
    // change time. Where other computers may write, the file's server is asked afresh
    // rather than what this computer remembers of it.
    struct statx now {};
    const int flags = AT_EMPTY_PATH | (alsoQuiet_ ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT);
    return state_ != State::Refused && fd_ &&
           statx(fd_.get(), "", flags, STATX_BASIC_STATS, &now) == 0 &&
           static_cast<off_t>(now.stx_size) == before_.st_size &&
           now.stx_mtime.tv_sec == before_.st_mtim.tv_sec &&
           now.stx_mtime.tv_nsec == before_.st_mtim.tv_nsec &&
           now.stx_ctime.tv_sec == before_.st_ctim.tv_sec &&
           now.stx_ctime.tv_nsec == before_.st_ctim.tv_nsec;
}

}  // namespace tavrel
