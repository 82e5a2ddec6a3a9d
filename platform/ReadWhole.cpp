/*
 * Collects a descriptor's remaining bytes in blocks of at most 64 KiB until end of file, a failure
 * or the limit.
 */
#include "ReadWhole.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavrel {

std::string ReadWhole(int fd, std::size_t limit) {
    std::string text;
    char buffer[65536];
    while (text.size() < limit) {
        const auto length = read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (length == 0 || (length < 0 && errno != EINTR)) {
            return text;
        }
        // An interrupted read adds nothing and is tried again.
        text.append(buffer, static_cast<std::size_t>(length < 0 ? 0 : length));
    }
    return text;
}

}  // namespace tavrel
