#pragma once

#include <filesystem>

namespace tavrel {

// The lock file in a settings folder that says a copy of the program serves the folder.
// Hidden, so no task empties it out of the folder, and left in place when the program
// ends: removing it could race with a start that has just opened it.
inline constexpr const char* InstanceLockFileName = ".tavrel.lock";

// A lock held by this process for as long as the object lives. The system lets go of it
// when the process ends, however it ends, so a killed program never leaves a lock behind
// that blocks the next start.
class InstanceLock {
  public:
    enum class State {
        Held,         // this process holds the lock
        HeldByOther,  // another process holds it
        Unavailable,  // there is no lock to be had: the folder or file cannot be opened
    };

    explicit InstanceLock(std::filesystem::path file);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Tries once, without waiting; once held, the lock stays held.
    State Take();

  private:
    std::filesystem::path file_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace tavrel
