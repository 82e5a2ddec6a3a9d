#pragma once

#include <string>

#include "UniqueFd.h"

namespace tavrel {

// A copy being written into a target folder under a hidden name of its own, so that no
// pattern ever matches it and a half-written file never carries a real name. The file
// is locked while its writer lives: the lock dies with the process, which tells a later
// run that the file was abandoned.
class PartialFile {
  public:
    // Creates and locks a new partial file in `folder`; `error` receives the errno value
    // when that fails (the result is then not open).
    static PartialFile Create(int folder, int& error);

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

// Removes the partial files that runs killed before they finished left in `folder`.
// Files still locked by a running mover are left alone.
void RemoveAbandonedPartialFiles(int folder);

}  // namespace tavrel
