#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavrel {

enum class FileReadStatus { Read, Missing, Failed };

struct FileContent {
    FileReadStatus status;
    std::string bytes;
};

// The whole file; Missing when there is no such file, Failed when it cannot be read (no
// permission, an I/O error) or is no regular file (a folder, a named pipe, a device), which
// is never waited for.
FileContent ReadFileBytes(const std::filesystem::path& file);

// Reads `file`, hands its content to `rewrite` and replaces the file with what that
// returns (nothing: leave the file alone and report failure).
//
// The replacement is atomic, so a crash, a full disk or a killed process leaves either
// the old file or the new one: the bytes go to a temporary file in the same folder, reach
// the disk, and are renamed over the old file, whose permissions they take. A link is
// followed, so the file it points to is replaced and the link stays. A file that is not
// writable is refused; for an administrator, who passes every access check, that is a file
// without any write permission. Copies of the program saving into the same folder take turns
// (an advisory lock on the temporary file, never on the folder, which a move may hold), so
// neither loses the other's change, and a temporary file left by a copy that was killed is
// replaced by the next save.
bool RewriteFile(const std::filesystem::path& file,
                 const std::function<std::optional<std::string>(FileContent)>& rewrite);

}  // namespace tavrel
