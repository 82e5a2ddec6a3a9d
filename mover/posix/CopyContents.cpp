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

constexpr std::size_t Chunk = std::size_t{1} << 30;
// What the plain copy reads at once: little memory, few calls.
constexpr std::size_t BufferBytes = std::size_t{128} << 10;

bool CallUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Each copies `length` bytes at `from` in both files, counting what arrived in `copied`,
// and returns 0 or the errno value of a failure; a source that ends first leaves
// `copied` short.

// The plain way, through a buffer of ours, for files the kernel will not copy itself.
int CopyRangeByReading(int source, int target, off_t from, off_t length, off_t& copied) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<off_t>(length, BufferBytes)));
    while (copied < length) {
        const ssize_t got = pread(source, buffer.data(),
                                  static_cast<std::size_t>(std::min<off_t>(
                                      length - copied, static_cast<off_t>(buffer.size()))),
                                  from + copied);
        if (got == 0) {
            return 0;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put =
                pwrite(target, buffer.data() + written, static_cast<std::size_t>(got - written),
                       from + copied + written);
            if (put < 0 && errno != EINTR) {
                return errno;
            }
            written += put < 0 ? 0 : put;
        }
        copied += got;
    }
    return 0;
}

// Many kernels refuse copy_file_range between different file systems; sendfile copies
// inside the kernel as well.
int CopyRangeWithSendfile(int source, int target, off_t from, off_t length, off_t& copied) {
    if (lseek(target, from + copied, SEEK_SET) < 0) {
        return errno;
    }
    off_t in = from + copied;
    while (copied < length) {
        const ssize_t sent = sendfile(
            target, source, &in, static_cast<std::size_t>(std::min<off_t>(length - copied, Chunk)));
        if (sent == 0) {
            return 0;
        }
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return CallUnsupported(errno) ? CopyRangeByReading(source, target, from, length, copied)
                                          : errno;
        }
        copied += sent;
    }
    return 0;
}

int CopyRange(int source, int target, off_t from, off_t length, off_t& copied) {
    off_t in = from;
    off_t out = from;
    while (copied < length) {
        const ssize_t done =
            copy_file_range(source, &in, target, &out,
                            static_cast<std::size_t>(std::min<off_t>(length - copied, Chunk)), 0);
        if (done == 0) {
            // Some file systems (FUSE, /proc) answer 0 where they cannot copy at all: at the
            // start that says nothing yet about where the file ends.
            return copied == 0 ? CopyRangeByReading(source, target, from, length, copied) : 0;
        }
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return CallUnsupported(errno)
                       ? CopyRangeWithSendfile(source, target, from, length, copied)
                       : errno;
        }
        copied += done;
    }
    return 0;
}

// Copies the data of [from, from + length); false in `whole` when the source ended first.
int CopyData(int source, int target, off_t from, off_t length, bool& whole) {
    off_t copied = 0;
    const int error = CopyRange(source, target, from, length, copied);
    whole = error == 0 && copied == length;
    return error;
}

}  // namespace

CopiedContent CopyContents(int source, int target) {
    CopiedContent result;
    struct stat status {};
    if (fstat(source, &status) != 0) {
        result.error = errno;
        return result;
    }
    const off_t size = status.st_size;
    bool whole = true;
    off_t written = 0;  // where the copy's data ends
    off_t data = lseek(source, 0, SEEK_DATA);
    if (data < 0 && errno != ENXIO) {
        // A file system that cannot tell data from holes: all of it is data.
        result.error = CopyData(source, target, 0, size, whole);
        data = written = size;
    }
    while (result.error == 0 && whole && data >= 0 && data < size) {
        off_t hole = lseek(source, data, SEEK_HOLE);
        if (hole < 0) {
            hole = size;
        }
        result.error = CopyData(source, target, data, hole - data, whole);
        written = hole;
        data = lseek(source, hole, SEEK_DATA);
    }
    if (result.error != 0) {
        return result;
    }
    result.cutShort = !whole;
    // A hole at the end has no data to copy and still belongs to the file. Only then is
    // the size set: some file systems (FAT through FUSE) refuse to set a size at all.
    if (whole && written < size && ftruncate(target, size) != 0) {
        result.error = errno;
    }
    return result;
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
