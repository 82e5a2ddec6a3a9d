#pragma once

#include <optional>
#include <string>

namespace tavrel {

// Moves the entry `name` from folder `sourceDir` into folder `targetDir` on another file
// system, keeping its name: copy, flush to disk, rename into place without replacing,
// and only then remove the source. Killed at any moment, the file stays whole in the
// source, in the target, or in both. Returns nothing when moved, else why it stayed.
std::optional<std::string> MoveFileAcrossFileSystems(int sourceDir, const std::string& name,
                                                     int targetDir);

// The same for a symbolic link: the link itself is recreated in the target, never
// followed.
std::optional<std::string> MoveLinkAcrossFileSystems(int sourceDir, const std::string& name,
                                                     int targetDir);

}  // namespace tavrel
