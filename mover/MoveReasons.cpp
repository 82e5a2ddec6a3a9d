/*
 * Builds the reasons of a failed move from a key, the system's text for the error code and, for
 * folders, the path.
 */
#include "MoveReasons.h"

#include <cerrno>

#include "SystemErrorText.h"

namespace tavrel {

MoverReason FolderError(FolderRole role, const std::string& path, int error, bool reading) {
    const bool source = role == FolderRole::Source;
    // Asked first, so a folder that opened but fails with ENOENT while being read counts as
    // unreadable, not missing. Missing and not-a-folder reasons carry no error text, as their key
    // already says it.
    if (reading) {
        return MoverReason(source ? SourceUnreadableKey : TargetUnreadableKey,
                           SystemErrorText(error), path);
    }
    if (error == ENOENT) {
        return MoverReason(source ? SourceMissingKey : TargetMissingKey, {}, path);
    }
    if (error == ENOTDIR) {
        return MoverReason(source ? SourceNotAFolderKey : TargetNotAFolderKey, {}, path);
    }
    return MoverReason(source ? SourceCannotOpenKey : TargetCannotOpenKey, SystemErrorText(error),
                       path);
}

MoverReason SystemReason(int error) {
    return MoverReason(SystemErrorKey, SystemErrorText(error));
}

MoverReason CannotRemoveReason(int error) {
    return MoverReason(CannotRemoveKey, SystemErrorText(error));
}

MoverReason KeptInBothReason(int error) {
    return MoverReason(KeptInBothKey, SystemErrorText(error));
}

}  // namespace tavrel
