#pragma once

#include <filesystem>
#include <string>

namespace tavrel {

// The lock file in a settings folder that says a copy of the program serves the folder.
// Hidden, so no task empties it out of the folder, and left in place when the program
// ends: removing it could race with a start that has just opened it.
inline constexpr const char* InstanceLockFileName = ".tavrel.lock";

// A lock held by this process for as long as the object lives. The system lets go of it
// when the process ends, however it ends, so a killed program never leaves a lock behind
// that blocks the next start. Only a file of this user's own is a lock: in a folder others
// may write in, another user could plant one and hold it to keep the program from ever
// starting there, so anything else under the name is never taken for a copy at work. The
// file is closed to others, who could otherwise open it only to hold its lock.
class InstanceLock {
  public:
    enum class State {
        Held,         // this process holds the lock
        HeldByOther,  // another process holds it
        Unavailable,  // there is no lock to be had: the folder or file cannot be opened
        Untrusted,    // the file under the name is not this user's own (Untrusted() says why)
    };
    // Why the file under the lock's name is no lock of this user's.
    struct Untrust {
        enum class Why {
            OtherOwner,    // another user's file
            Link,          // a link, which could lead anywhere
            NotAFile,      // a folder, a named pipe or the like
            SeveralNames,  // a file of this user's under another name as well
        };
        Why why = Why::OtherOwner;
        std::string owner;  // OtherOwner: the owner's name, or number where the system has none
    };

    explicit InstanceLock(std::filesystem::path file);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Tries once, without waiting; once held, the lock stays held.
    State Take();
    // Why the last try found no lock of this user's (State::Untrusted).
    const Untrust& Untrusted() const { return untrust_; }

  private:
    std::filesystem::path file_;
    Untrust untrust_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace tavrel
