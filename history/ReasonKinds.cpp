/*
 * Sorts reason keys into waits and the rest, and builds the words for a refused start.
 * IsWaitReason searches a fixed table in which the mover's keys stand beside the program's own
 * StillRunningKey, so a new kind of wait counts as one only once its key is added there.
 */
#include "ReasonKinds.h"

#include <algorithm>
#include <array>

#include "MoverReason.h"

namespace tavrel {

namespace {

// The mover's waits (MoverReason.h) and the program's own.
constexpr std::array<std::string_view, 10> WaitKeys = {
    InUseKey,
    RecentlyChangedKey,
    ChangeTimeAheadKey,
    ChangedWhileCopiedKey,
    BusyFolderKey,
    FolderLockHeldKey,
    FolderLockHeldByKey,
    HeldElsewhereKey,
    SourceNotAvailableKey,
    StillRunningKey,
};

}  // namespace

std::vector<std::string_view> ProgramReasonKeys() {
    return {NoMoveKey,   NotStartedKey,    StartRefusedKey, StillRunningKey,   MoverKilledKey,
            ResolvedKey, WaitedTooLongKey, MovedBackKey,    GoneSinceMovedKey, MoreLikeItKey};
}

std::string StartRefusedReason(const std::string& systemReason) {
    return "the system refused to start the mover (tavrel-cmd): " + systemReason + ".";
}

bool IsWaitReason(std::string_view key) {
    return std::ranges::find(WaitKeys, key) != WaitKeys.end();
}

}  // namespace tavrel
