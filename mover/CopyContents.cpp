/*
 * Copies a file's data and its user attributes between two open descriptors, which stay open.
 * CopyContents finds the stretches of data and passes each to CopyRange, which hands what is left
 * to sendfile where copy_file_range can't serve the two files. Errors in the data travel up as
 * errno values, while CopyUserAttributes skips what it can't copy and reports nothing.
 */
#include "CopyContents.h"

#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

namespace {

// One call asks for at most 1 GiB, so a stretch of 2.5 GiB takes at least three.
constexpr std::size_t Chunk = std::size_t{1} << 30;

bool CallUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Many kernels refuse copy_file_range between different file systems; sendfile copies
// inside the kernel as well.
int CopyRangeWithSendfile(int source, int target, off_t from, off_t length) {
    // sendfile writes at the target's own file position, which copy_file_range leaves alone when
    // given offsets, so it must be set first. The source is read at `from`, which the kernel moves
    // on.
    if (lseek(target, from, SEEK_SET) < 0) {
        return errno;
    }
    while (length > 0) {
        const ssize_t copied = sendfile(target, source, &from,
                                        static_cast<std::size_t>(std::min<off_t>(length, Chunk)));
        if (copied == 0) {
            return 0;  // the file ended early: the size check after the copy tells
        }
        if (copied < 0 && errno != EINTR) {
            return errno;
        }
        length -= copied < 0 ? 0 : copied;
    }
    return 0;
}

int CopyRange(int source, int target, off_t from, off_t length) {
    off_t in = from;
    off_t out = from;
    while (length > 0) {
        const ssize_t copied = copy_file_range(
            source, &in, target, &out, static_cast<std::size_t>(std::min<off_t>(length, Chunk)), 0);
        if (copied == 0) {
            return 0;
        }
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            // `in` and `out` advance together, so one offset serves both files. If 1 GiB of 3 is
            // copied before the refusal, sendfile goes on at 1 GiB with 2 GiB left.
            return CallUnsupported(errno) ? CopyRangeWithSendfile(source, target, in, length)
                                          : errno;
        }
        length -= copied;
    }
    return 0;
}

}  // namespace

int CopyContents(int source, int target) {
    struct stat status {};
    if (fstat(source, &status) != 0) {
        return errno;
    }
    const off_t size = status.st_size;
    off_t data = lseek(source, 0, SEEK_DATA);
    // ENXIO means there is no data at all, as in an empty file or one that is a single hole: the
    // loop is skipped and ftruncate alone gives the target its size.
    if (data < 0 && errno != ENXIO) {
        // A file system that cannot tell data from holes: all of it is data.
        return CopyRange(source, target, 0, size);
    }
    // With data at 0-4 KiB and 8-12 KiB of a 12 KiB file, this copies two stretches; the search
    // from 12 KiB then fails and ends the loop.
    while (data >= 0 && data < size) {
        off_t hole = lseek(source, data, SEEK_HOLE);
        if (hole < 0) {
            hole = size;
        }
        const int error = CopyRange(source, target, data, hole - data);
        if (error != 0) {
            return error;
        }
        data = lseek(source, hole, SEEK_DATA);
    }
    // A hole at the end has no data to copy and still belongs to the file.
    return ftruncate(target, size) == 0 ? 0 : errno;
}

void CopyUserAttributes(int source, int target) {
    const ssize_t listed = flistxattr(source, nullptr, 0);
    if (listed <= 0) {
        return;
    }
    std::string names(static_cast<std::size_t>(listed), '\0');
    const ssize_t length = flistxattr(source, names.data(), names.size());
    if (length <= 0) {
        return;
    }
    names.resize(static_cast<std::size_t>(length));
    std::vector<char> value;
    // The names come as one block, each closed by a zero byte, so "user.a" and "user.b" are cut
    // apart at those bytes.
    for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = names.find('\0', start);
        const std::string name = names.substr(start, end - start);
        start = end == std::string::npos ? names.size() : end + 1;
        if (!std::string_view(name).starts_with("user.")) {
            continue;
        }
        const ssize_t size = fgetxattr(source, name.c_str(), nullptr, 0);
        if (size < 0) {
            continue;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fgetxattr(source, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            fsetxattr(target, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
        }
    }
}

}  // namespace tavrel
