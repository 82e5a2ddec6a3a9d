#include "InterruptedMove.h"

#include "FileIdentity.h"
#include "SourceHold.h"

namespace tavrel {

FinishedEntry FinishEntry(int sourceDir, int targetDir, const JournalEntry& entry,
                          AsideName& removing, AsideName& withdrawn) {
    const char* name = entry.name.c_str();
    struct stat now {};
    const bool copyPlaced =
        StatusOf(targetDir, name, now) && SameFileAs(now, entry.copy, entry.copyStamped);
    // Killed while the copy was taken back, for a source that stays: the copy goes, unless
    // nothing has the source's name any more and the copy is all that is left of it.
    const Aside withdrawnAside = SettleAside(targetDir, withdrawn.name, entry.name, entry.copy,
                                             entry.copyStamped, StatusOf(sourceDir, name, now));
    // Killed while the source was removed: finished, once the copy still has its name.
    const Aside removingAside =
        SettleAside(sourceDir, removing.name, entry.name, entry.source, true, copyPlaced);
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
    if (!StatusOf(sourceDir, name, now) || !SameStamp(now, entry.source)) {
        // Removed by the killed mover before it could tell, or moved on by another
        // program: the target holds the file now. A source changed since it was copied
        // stays, and so does its copy.
        finished.moved = !StatusOf(sourceDir, name, now);
        return finished;
    }
    int error = 0;
    if (SourceHold::Take(sourceDir, entry.name, false).InUse()) {
        const Removal removal =
            RemoveIfStill(targetDir, entry.name, withdrawn, entry.copy, entry.copyStamped, error);
        if (removal == Removal::PutAside || removal == Removal::Stuck) {
            finished.waitingAs = withdrawn.name;
        }
        return finished;
    }
    switch (RemoveIfStill(sourceDir, entry.name, removing, entry.source, true, error)) {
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
