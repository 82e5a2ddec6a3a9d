/*
 * Compares the mount points the system is meant to have with those in effect now, to tell whether
 * a path would land on the bare folder beneath an absent disk. MissingDiskOf resolves the path and
 * reads the system's tables; MissingDisk decides from text alone, first by the fstab entries, then
 * by the removable roots. Both tables go through MountPoints, and IsUnder compares the paths by
 * whole folder names.
 */
#include "MissingDisk.h"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "ReadWhole.h"
#include "UniqueFd.h"

namespace tavrel {

namespace {

// The folders where the system mounts removable disks, each in a folder of its own.
constexpr std::array<std::string_view, 2> RemovableRoots = {"/media", "/run/media"};
// More than any fstab or mount table holds; a longer one is read this far.
constexpr std::size_t MaxTableBytes = std::size_t{1} << 20;

// Blanks in a mount point are written as octal escapes (\040).
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        // The bound keeps all three digits inside the field; a backslash without three octal
        // digits after it stays as it is. For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The mount points (second field) of a table in the form of /etc/fstab.
std::vector<std::string> MountPoints(std::string_view table) {
    std::vector<std::string> points;
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        line.remove_prefix(first);
        const std::size_t gap = line.find_first_of(" \t");
        const std::size_t second = line.find_first_not_of(" \t", gap);
        if (gap == std::string_view::npos || second == std::string_view::npos) {
            continue;
        }
        const std::string_view point =
            line.substr(second, line.find_first_of(" \t", second) - second);
        // A swap line has `none` or `swap` here, which is no place in the folder tree.
        if (point.starts_with('/')) {
            points.push_back(Unescaped(point));
        }
    }
    return points;
}

// The character after `folder` must be a separator, so /media/usb2 is not under /media/usb. The
// root already ends in one and holds every absolute path.
bool IsUnder(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.starts_with(folder) && (folder == "/" || path[folder.size()] == '/'));
}

}  // namespace

std::optional<std::string> MissingDisk(std::string_view path, std::string_view fstab,
                                       const std::function<std::string()>& mounts) {
    // Filled at the first question and kept, so `mounts` is called at most once.
    std::optional<std::vector<std::string>> mounted;
    const auto isMounted = [&](const std::function<bool(const std::string&)>& test) {
        if (!mounted) {
            mounted = MountPoints(mounts());
        }
        return std::ranges::any_of(*mounted, test);
    };
    for (const std::string& point : MountPoints(fstab)) {
        // The root entry covers every absolute path and would make each call read the mounts.
        if (point != "/" && IsUnder(path, point) &&
            !isMounted([&](const std::string& now) { return now == point; })) {
            return point;
        }
    }
    for (const std::string_view root : RemovableRoots) {
        if (path.size() <= root.size() || !IsUnder(path, root)) {
            continue;
        }
        // A mount on the root folder itself does not count, only one below it that holds the path.
        // With /media/ann/stick mounted, /media/ann/stick/photos passes, while /media/ann/other
        // gives /media.
        const bool onRemovableDisk = isMounted([&](const std::string& point) {
            return point.size() > root.size() && IsUnder(point, root) && IsUnder(path, point);
        });
        if (!onRemovableDisk) {
            return std::string(root);
        }
    }
    return std::nullopt;
}

std::optional<std::string> MissingDiskOf(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    const std::string absolute = resolved;
    free(resolved);
    const auto read = [](const char* file) {
        const UniqueFd fd(open(file, O_RDONLY | O_CLOEXEC));
        // A table that cannot be opened reads as empty: an empty fstab expects no disk, but an
        // empty mount table makes every expected disk count as missing.
        return fd ? ReadWhole(fd.get(), MaxTableBytes) : std::string();
    };
    return MissingDisk(absolute, read("/etc/fstab"), [&] { return read("/proc/self/mounts"); });
}

}  // namespace tavrel
