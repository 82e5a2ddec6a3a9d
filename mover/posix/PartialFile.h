#pragma once

#include <functional>
#include <string>

#include "UniqueFd.h"

namespace tavrel {

// A copy being written into a target folder under a hidden name of its own, which no
// pattern matches, so that it never carries a real name while it is half-written. The
// name is unguessable and created exclusively, and recorded in the journal before the file
// exists, so that a later run removes what a killed one left: another user sharing the
// folder can neither block the name nor hold the file up.
class PartialFile {
  public:
    // Creates one in `folder`; `record` is called with each name before it is tried, and
    // returns 0 or the errno value of why it could not be recorded. `error` receives the
    // errno value when no file could be made (the result is then not open).
    static PartialFile Create(int folder, const std::function<int(const std::string&)>& record,
                              int& error);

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

}  // namespace tavrel
