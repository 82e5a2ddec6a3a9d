#include "MoveReasons.h"

#include "SystemErrorText.h"

namespace tavrel {

std::string SystemReason(int error) {
    return SystemErrorText(error) + "; it stays in the source folder.";
}

std::string CannotRemoveReason(int error) {
    return "the source folder does not let it be removed (" + SystemErrorText(error) +
           "), so it is not copied; it stays in the source folder.";
}

std::string KeptInBothReason(int error) {
    return "copied into the target folder, then: " + SystemErrorText(error) +
           "; the source folder keeps the file as well.";
}

}  // namespace tavrel
