#include "MoveReasons.h"

#include <cstring>

namespace tavrel {

std::string SystemReason(int error) {
    return std::string(std::strerror(error)) + "; it stays in the source folder.";
}

std::string CannotRemoveReason(int error) {
    return "the source folder does not let it be removed (" + std::string(std::strerror(error)) +
           "), so it is not copied; it stays in the source folder.";
}

std::string KeptInBothReason(int error) {
    return "copied into the target folder, then: " + std::string(std::strerror(error)) +
           "; the source folder keeps the file as well.";
}

}  // namespace tavrel
