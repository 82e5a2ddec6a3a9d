/*
 * Calls write() repeatedly, dropping from the front what each call took, until no bytes remain or
 * a call fails.
 */
#include "WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace tavrel {

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                // Nothing was written, so the same bytes are tried again.
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace tavrel
