/*
 * Copies strerror's text into a string at once, since a later call may overwrite its buffer.
 */
#include <cstring>

#include "SystemErrorText.h"

namespace tavrel {

std::string SystemErrorText(int error) {
    return std::strerror(error);
}

}  // namespace tavrel
