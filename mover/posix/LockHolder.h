#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The process that holds a whole-file lock (flock), as the system lists it.
struct LockHolder {
    pid_t pid = 0;
    std::string name;  // its program's name; empty where the system does not show it
};

// The holder of the flock lock on the file of `status` in `locks`, a text such as
// /proc/locks; nothing when none is listed there (a lock held on another machine, say).
std::optional<pid_t> FlockHolderIn(std::string_view locks, const struct stat& status);

// The same on this machine, now, with the holder's name.
std::optional<LockHolder> FlockHolderOf(const struct stat& status);

}  // namespace tavrel
