#pragma once

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "InterpreterRun.h"

namespace tavrel::testing {

inline constexpr const char* Strace = "/usr/bin/strace";

// True while `process` is in one of the system calls `calls` (numbers, such as
// SYS_unlinkat) on the folder `folder`: the call's first argument is its descriptor of it.
inline bool InSystemCall(pid_t process, std::initializer_list<long> calls,
                         const std::filesystem::path& folder) {
    const std::string proc = "/proc/" + std::to_string(process);
    long call = -1;
    unsigned long first = 0;
    std::ifstream state(proc + "/syscall");
    if (!(state >> call >> std::hex >> first)) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path link =
        std::filesystem::read_symlink(proc + "/fd/" + std::to_string(first), error);
    for (const long wanted : calls) {
        if (call == wanted && !error && link == folder) {
            return true;
        }
    }
    return false;
}

// Waits until `process`, a child of this one, is in one of `calls` on `folder`; false when
// it ended first.
inline bool WaitUntilInSystemCall(pid_t process, std::initializer_list<long> calls,
                                  const std::filesystem::path& folder) {
    while (!InSystemCall(process, calls, folder)) {
        siginfo_t ended{};
        if (waitid(P_PID, process, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The strace command that runs the mover with the system calls `inject` names changed,
// such as "unlinkat:delay_enter=2000000:when=1" or "renameat2:error=EINVAL".
inline std::vector<std::string> Injected(const std::string& parameters,
                                         const std::vector<std::string>& inject) {
    std::vector<std::string> arguments = {Strace, "-f", "-qq", "-o", "/dev/null"};
    for (const std::string& call : inject) {
        arguments.push_back("-e");
        arguments.push_back("inject=" + call);
    }
    arguments.push_back(InterpreterPath());
    arguments.push_back(parameters);
    return arguments;
}

// Runs the mover with the system calls `inject` names changed, to its end.
inline InterpreterResult RunInjected(const std::string& parameters,
                                     const std::vector<std::string>& inject) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = SpawnProgram(Injected(parameters, inject), pipeFds[1]);
    close(pipeFds[1]);
    return CollectOutput(pid, pipeFds[0]);
}

// The mover run under strace, which holds it at chosen system calls (`inject`, such as
// "unlinkat:delay_enter=2000000:when=1"), so that a test can act at exactly that moment.
class HeldMover {
  public:
    static bool Possible() { return access(Strace, X_OK) == 0; }

    HeldMover(const std::string& parameters, const std::vector<std::string>& inject)
        : strace_(SpawnProgram(Injected(parameters, inject))) {}
    HeldMover(const HeldMover&) = delete;
    HeldMover& operator=(const HeldMover&) = delete;
    ~HeldMover() { Wait(); }

    // Waits until the mover is held in one of `calls` on the folder `folder`; false when it
    // ended first.
    bool WaitUntilHeldIn(std::initializer_list<long> calls, const std::filesystem::path& folder) {
        for (;;) {
            if (strace_ <= 0 || waitpid(strace_, nullptr, WNOHANG) != 0) {
                strace_ = -1;
                return false;
            }
            if (InSystemCall(Mover(), calls, folder)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Wait() {
        if (strace_ > 0) {
            waitpid(strace_, nullptr, 0);
            strace_ = -1;
        }
    }

  private:
    pid_t Mover() const {
        std::ifstream children("/proc/" + std::to_string(strace_) + "/task/" +
                               std::to_string(strace_) + "/children");
        pid_t mover = -1;
        children >> mover;
        return mover;
    }

    pid_t strace_ = -1;
};

}  // namespace tavrel::testing
