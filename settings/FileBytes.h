#pragma once

#include <filesystem>
#include <string>

namespace tavrel {

enum class FileReadStatus { Read, Missing, Failed };

struct FileContent {
    FileReadStatus status;
    std::string bytes;
};

// The whole file; Missing when there is no such file, Failed when it cannot be read (a
// folder of that name, no permission, an I/O error).
FileContent ReadFileBytes(const std::filesystem::path& file);

// Replaces `file` with `bytes` so that a crash, a full disk or a killed process leaves
// either the old file or the new one: the bytes go to a temporary file in the same
// folder, reach the disk, and are renamed over the old file, whose permissions they take.
// A link is followed, so the file it points to is replaced and the link stays. A file
// that is not writable is refused. Nothing is left behind on failure.
bool ReplaceFileAtomically(const std::filesystem::path& file, const std::string& bytes);

}  // namespace tavrel
