#include "MissingDisk.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

// `point` without empty or "." parts: "//mnt//disk/" is "/mnt/disk". A ".." part stays,
// for the system to resolve: it leads out of the folder a link goes to, not out of the link.
std::string WithoutEmptyParts(std::string_view point) {
    std::string normal;
    while (!point.empty()) {
        const std::size_t end = point.find('/');
        const std::string_view part = point.substr(0, end);
        point = end == std::string_view::npos ? std::string_view() : point.substr(end + 1);
        if (!part.empty() && part != ".") {
            normal += '/';
            normal += part;
        }
    }
    return normal.empty() ? std::string("/") : normal;
}

// The real path of `path`; nothing when it has none (it does not exist).
std::optional<std::string> RealPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    std::string real = resolved;
    free(resolved);
    return real;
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
        if (point.starts_with('/')) {
            points.push_back(WithoutEmptyParts(Unescaped(point)));
        }
    }
    return points;
}

bool IsUnder(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.starts_with(folder) && (folder == "/" || path[folder.size()] == '/'));
}

}  // namespace

std::optional<std::string> MissingDisk(
    std::string_view path, std::string_view fstab, const std::function<std::string()>& mounts,
    const std::function<std::string(const std::string&)>& canonical) {
    std::optional<std::vector<std::string>> mounted;
    const auto isMounted = [&](const std::function<bool(const std::string&)>& test) {
        if (!mounted) {
            mounted = MountPoints(mounts());
        }
        return std::ranges::any_of(*mounted, test);
    };
    for (const std::string& written : MountPoints(fstab)) {
        const std::string point = written == "/" ? written : canonical(written);
        if (point != "/" && IsUnder(path, point) &&
            !isMounted([&](const std::string& now) { return now == point; })) {
            return point;
        }
    }
    for (const std::string_view root : RemovableRoots) {
        if (path.size() <= root.size() || !IsUnder(path, root)) {
            continue;
        }
        const bool onRemovableDisk = isMounted([&](const std::string& point) {
            return point.size() > root.size() && IsUnder(point, root) && IsUnder(path, point);
        });
        if (!onRemovableDisk) {
            return std::string(root);
        }
    }
    return std::nullopt;
}

std::string CanonicalMountPoint(const std::string& point) {
    const std::size_t slash = point.rfind('/');
    const std::string name = point.substr(slash + 1);
    if (slash == std::string::npos || name.empty() || name == "..") {
        return RealPath(point).value_or(point);
    }
    // Only the folder that holds the mount point is resolved: the disk on the point itself
    // is not looked into, and reading a link is all that is asked of its name.
    const std::optional<std::string> folder = RealPath(slash == 0 ? "/" : point.substr(0, slash));
    if (!folder) {
        return point;
    }
    const std::string joined = (*folder == "/" ? "" : *folder) + "/" + name;
    char target[1];
    if (readlink(joined.c_str(), target, sizeof target) < 0) {
        return joined;
    }
    return RealPath(joined).value_or(joined);
}

std::optional<std::string> MissingDiskOf(const std::string& path) {
    // A folder that is not there now is resolved as far as it is, the rest as written: a
    // card's folder is missing whenever the card is.
    std::optional<std::string> absolute = RealPath(path);
    for (std::size_t slash = path.rfind('/'); !absolute && slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        if (const std::optional<std::string> existing = RealPath(path.substr(0, slash))) {
            absolute = WithoutEmptyParts((*existing == "/" ? "" : *existing) + path.substr(slash));
        }
    }
    if (!absolute) {
        return std::nullopt;
    }
    const auto read = [](const char* file) {
        const UniqueFd fd(open(file, O_RDONLY | O_CLOEXEC));
        return fd ? ReadWhole(fd.get(), MaxTableBytes) : std::string();
    };
    return MissingDisk(
        *absolute, read("/etc/fstab"), [&] { return read("/proc/self/mounts"); },
        CanonicalMountPoint);
}

}  // namespace tavrel
