#include "InterruptedMove.h"

#include "FileIdentity.h"
#include "SourceHold.h"

namespace tavrel {

FinishedEntry FinishEntry(const MoveFolder& source, const MoveFolder& target,
                          const JournalEntry& entry, AsideName& removing, AsideName& withdrawn) {
    const char* name = entry.name.c_str();
    const char* placed = entry.Placed().c_str();
    const Likeness copyLikeness =
        Where(target.lastingNumbers, entry.copyStamped ? Likeness::Stamp : Likeness::Identity);
    const Likeness sourceLikeness = Where(source.lastingNumbers, Likeness::Stamp);
    struct stat now {};
    const bool copyPlaced =
        StatusOf(target.fd, placed, now) && Alike(now, entry.copy, copyLikeness);
    // Killed while the copy was taken back, for a source that stays: the copy goes, unless
    // nothing has the source's name any more and the copy is all that is left of it.
    const Aside withdrawnAside = SettleAside(target.fd, withdrawn.name, entry.Placed(), entry.copy,
                                             copyLikeness, StatusOf(source.fd, name, now));
    // Killed while the source was removed: finished, once the copy still has its name.
    const Aside removingAside =
        SettleAside(source.fd, removing.name, entry.name, entry.source, sourceLikeness, copyPlaced);
    FinishedEntry finished;
    if (withdrawnAside == Aside::Stuck) {
        finished.waitingAs = withdrawn.name;
    }
    if (removingAside == Aside::Stuck) {
        finished.waitingAs = removing.name;
    }
    if (removingAside == Aside::Removed) {
        finished.moved = true;
        return finished;
    }
    if (!copyPlaced) {
        return finished;  // the copy never got its name or is gone: the source stays
    }
    if (!StatusOf(source.fd, name, now) || !Alike(now, entry.source, sourceLikeness)) {
        // Removed by the killed mover before it could tell, or moved on by another
        // program: the target holds the file now. A source changed since it was copied
        // stays, and so does its copy.
        finished.moved = !StatusOf(source.fd, name, now);
        return finished;
    }
    int error = 0;
    if (SourceHold::Take(source.fd, entry.name, false).InUse()) {
        const Removal removal =
            RemoveIfStill(target.fd, entry.Placed(), withdrawn, entry.copy, copyLikeness, error);
        if (removal == Removal::PutAside || removal == Removal::Stuck) {
            finished.waitingAs = withdrawn.name;
        }
        return finished;
    }
    switch (RemoveIfStill(source.fd, entry.name, removing, entry.source, sourceLikeness, error)) {
        case Removal::Removed:
        case Removal::Gone:
            finished.moved = true;
            break;
        case Removal::PutAside:
        case Removal::Stuck:
            finished.waitingAs = removing.name;
            break;
        case Removal::Other:
        case Removal::Failed:
            break;
    }
    return finished;
}

}  // namespace tavrel
