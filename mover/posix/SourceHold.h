#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "MoverReason.h"
#include "UniqueFd.h"

namespace tavrel {

// How long a file must have been left alone (by its change time) before it is moved where
// no lease can tell whether another program still has it open.
inline constexpr int QuietSeconds = 10;

// A source file held still while it is moved. Like Windows, which refuses to move a file
// that another program has open, the mover takes a write lease on it: the system grants
// one only while no other process has the file open, and while it is held anybody
// opening the file waits, so nothing can change the file unseen. Where no lease can be
// had (a file system without leases, another user's file), a file changed in the last
// `QuietSeconds` may still be written and is left for a later pass; an older one is
// guarded by its size and time.
class SourceHold {
  public:
    enum class State {
        Leased,   // nobody else has the file open
        Quiet,    // no lease, but unchanged for a while
        Refused,  // it stays: see Reason()
    };

    // How a hold answers another program that opens its file meanwhile.
    enum class Breaks {
        Wait,  // the program waits until the hold lets go: for a rename, which takes an instant
        Give,  // the lease is given back at once and the file stays for a later pass: for a
               // copy, which may take long, except while its move is being committed
               // (CommitPhase)
    };

    // `withStatus`: before() is wanted even when the lease is granted (a copy needs it; a
    // rename does not, and spares a call per file).
    // `writtenElsewhere`: other computers may write the file (MoveFolder.h), whom no lease
    // sees: a leased file must also have been left alone for `QuietSeconds`, and stays
    // Untouched only while its size and times stay as they were.
    static SourceHold Take(int folder, const std::string& name, bool withStatus = true,
                           Breaks breaks = Breaks::Wait, bool writtenElsewhere = false);

    State state() const { return state_; }
    bool InUse() const { return inUse_; }
    // Open for reading, except for a Quiet file that this user may not read.
    int fd() const { return fd_.get(); }
    // Its state when taken; left empty for a leased file taken without it.
    const struct stat& before() const { return before_; }

    // True while nothing can have changed the file since it was taken: the lease is
    // unbroken (nobody tried to open it), or its size, modification and change times are
    // as they were.
    bool Untouched() const;

    // Why a Refused file stays in the source folder.
    const MoverReason& Reason() const { return reason_; }

    // While one lives, leases are no longer given back: the copies have their names and the
    // sources are being removed, which must happen to the file as it was copied. Whoever
    // opens a source then waits until its hold lets go, at most until the batch is done.
    class CommitPhase {
      public:
        CommitPhase();
        ~CommitPhase();
        CommitPhase(const CommitPhase&) = delete;
        CommitPhase& operator=(const CommitPhase&) = delete;
    };

  private:
    // Refuses a file changed in the last QuietSeconds; true when it was left alone longer.
    bool Quiet();

    State state_ = State::Refused;
    bool inUse_ = false;
    bool alsoQuiet_ = false;  // leased, and kept still by its stamps as well
    UniqueFd fd_;
    struct stat before_ {};
    MoverReason reason_;
};

}  // namespace tavrel
