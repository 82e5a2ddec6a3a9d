#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace tavrel::testing {

// A record of an interrupted move across file systems, as the mover writes it: the file
// `name` of `sourceFolder`, whose status was that of `source` when it was copied, and
// whose copy is `copy` in the target folder. Found by the next mover, it finishes that
// move by removing the source. `copyStamped` false writes it as earlier movers did, with
// the copy's identity alone.
inline std::string JournalText(const std::filesystem::path& sourceFolder,
                               const std::filesystem::path& name,
                               const std::filesystem::path& source,
                               const std::filesystem::path& copy, bool copyStamped = true) {
    struct stat folder {
    }, file{}, copied{};
    stat(sourceFolder.c_str(), &folder);
    stat(source.c_str(), &file);
    stat(copy.c_str(), &copied);
    const auto identity = [](const struct stat& status) {
        return std::to_string(status.st_dev) + " " + std::to_string(status.st_ino);
    };
    const auto stamp = [&identity](const struct stat& status) {
        return identity(status) + " " + std::to_string(status.st_size) + " " +
               std::to_string(status.st_mtim.tv_sec) + " " + std::to_string(status.st_mtim.tv_nsec);
    };
    const std::string fields[] = {
        "tavrel-journal-1",
        sourceFolder.string(),
        identity(folder),
        name.string(),
        stamp(file) + " " + (copyStamped ? stamp(copied) : identity(copied)),
    };
    std::string text;
    for (const std::string& field : fields) {
        text += field;
        text += '\0';
    }
    return text;
}

}  // namespace tavrel::testing
