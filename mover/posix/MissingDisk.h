#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// A target folder meant to lie on a disk of its own (an archive disk listed in
// /etc/fstab, or a stick or card mounted under /media or /run/media) is, while that disk
// is not mounted, a plain folder of the system disk under the mount point: files moved
// there would fill the system disk and be hidden once the disk is mounted again.
//
// The mount point `path` (absolute, links resolved) is meant to lie under, when that disk
// is not mounted now; nothing when it is, or when the folder is meant for no disk of its
// own. `fstab` is the text of /etc/fstab; `mounts` gives that of /proc/self/mounts (what
// is mounted now), read only where a folder is meant for a disk of its own. mount(8)
// takes an fstab mount point written with doubled or trailing slashes, or through a link,
// and mounts the disk on the folder it leads to: each is compared by that folder,
// `canonical` giving it for a point with no empty or "." part (CanonicalMountPoint; the
// system's mount table holds such folders only).
std::optional<std::string> MissingDisk(
    std::string_view path, std::string_view fstab, const std::function<std::string()>& mounts,
    const std::function<std::string(const std::string&)>& canonical);

// The folder the mount point `point` (absolute, with no empty or "." part) leads to, its
// links resolved; `point` itself where that cannot be told. The disk mounted on a point
// is never looked into: a network disk that no longer answers would hold every move up.
std::string CanonicalMountPoint(const std::string& point);

// The same for the folder `path` of this machine, now, whether it is there or not.
std::optional<std::string> MissingDiskOf(const std::string& path);

}  // namespace tavrel
