#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "UniqueFd.h"

namespace tavrel {

// The movers' own files in a target folder: hidden, so that no pattern ever matches them.
inline constexpr std::string_view MoversPrefix = ".tavrel-";
inline constexpr std::string_view PartialPrefix = ".tavrel-partial-";
inline constexpr std::string_view JournalPrefix = ".tavrel-journal-";
inline constexpr std::string_view RemovingPrefix = ".tavrel-removing-";
inline constexpr std::string_view WithdrawnPrefix = ".tavrel-withdrawn-";

// A file being written into a target folder under a hidden name of its own, such as a
// copy that must never carry a real name while it is half-written. The file is locked
// while its writer lives: the lock dies with the process, which tells a later run that
// the file was abandoned.
class PartialFile {
  public:
    // Creates and locks a new file named `prefix` and a unique ending in `folder`; `error`
    // receives the errno value when that fails (the result is then not open).
    static PartialFile Create(int folder, int& error, std::string_view prefix = PartialPrefix);

    PartialFile() = default;
    PartialFile(PartialFile&& other) noexcept;
    PartialFile& operator=(PartialFile&& other) noexcept;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile() { Remove(); }

    explicit operator bool() const { return static_cast<bool>(fd_); }
    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }
    // The file now has its final name: there is nothing left to remove.
    void Release() { name_.clear(); }

  private:
    PartialFile(int folder, UniqueFd fd, std::string name);
    void Remove();

    int folder_ = -1;
    UniqueFd fd_;
    std::string name_;
};

// The names of the movers' own files in `folder`, found in one listing: a target folder
// may hold 100,000 files, and every run looks for what killed runs left there.
std::vector<std::string> MoversFileNames(int folder);

// Calls `visit` with the name, a locked descriptor and the status of each file of `names`
// (in `folder`) named `prefix` and something, whose writer died before it finished with it
// and which is the mover's own: a regular file of this user, under one name. Files still
// locked by a running mover are passed over. A target folder may be one that others write
// in too, so anything else under such a name may have been put there to mislead a mover:
// it is left alone, and its name returned.
std::vector<std::string> ForEachAbandonedFile(
    int folder, const std::vector<std::string>& names, std::string_view prefix,
    const std::function<void(const std::string& name, int fd, const struct stat& status)>& visit);

// Removes the partial files of `names` that runs killed before they finished left in
// `folder`. Returns the names of those left alone, not being the mover's own.
std::vector<std::string> RemoveAbandonedPartialFiles(int folder,
                                                     const std::vector<std::string>& names);

}  // namespace tavrel
