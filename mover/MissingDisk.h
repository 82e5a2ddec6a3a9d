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
// is mounted now), read only where a folder is meant for a disk of its own.
std::optional<std::string> MissingDisk(std::string_view path, std::string_view fstab,
                                       const std::function<std::string()>& mounts);

// The same for the target folder `path` of this machine, now.
std::optional<std::string> MissingDiskOf(const std::string& path);

}  // namespace tavrel
