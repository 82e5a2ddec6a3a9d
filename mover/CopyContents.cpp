#include "CopyContents.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>

namespace tavrel {

namespace {

constexpr std::size_t Chunk = std::size_t{1} << 30;

bool CallUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int CopyWithSendfile(int source, int target) {
    for (;;) {
        const ssize_t copied = sendfile(target, source, nullptr, Chunk);
        if (copied == 0) {
            return 0;
        }
        if (copied < 0 && errno != EINTR) {
            return errno;
        }
    }
}

}  // namespace

int CopyContents(int source, int target) {
    for (;;) {
        const ssize_t copied = copy_file_range(source, nullptr, target, nullptr, Chunk, 0);
        if (copied == 0) {
            return 0;
        }
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Many kernels refuse copy_file_range between different file systems;
            // sendfile copies inside the kernel as well and goes on from the same
            // positions.
            return CallUnsupported(errno) ? CopyWithSendfile(source, target) : errno;
        }
    }
}

}  // namespace tavrel
