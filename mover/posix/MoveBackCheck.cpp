/*
 * Compares a held file's status, turned into a stamp, with the stamp its entry expects, and
 * refuses the move back when they differ.
 */
#include "MoveBackCheck.h"

#include "MoverReason.h"

namespace tavrel {

FileStamp StampOf(const struct stat& status, bool lastingNumbers) {
    FileStamp stamp{status.st_size, status.st_mtim.tv_sec,
                    static_cast<std::int32_t>(status.st_mtim.tv_nsec), std::nullopt};
    if (lastingNumbers) {
        // An inode number can be reused after a deletion, so the change time goes with it.
        stamp.identity = StampIdentity{
            static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            status.st_ctim.tv_sec, static_cast<std::int32_t>(status.st_ctim.tv_nsec)};
    }
    return stamp;
}

std::optional<MoverReason> ChangedSinceMoved(const SourceHold& hold, const MatchingEntry& entry) {
    // Without an expected stamp the check passes before one is built.
    if (!entry.expected || StillAsStamped(*entry.expected, StampOf(hold.before(), true))) {
        return std::nullopt;
    }
    return MoverReason(ChangedSinceMovedKey);
}

}  // namespace tavrel
