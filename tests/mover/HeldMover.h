#pragma once

#include <pwd.h>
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

// The strace command that runs `command` (the mover, or a program that starts it) with the
// system calls `inject` names changed, such as "unlinkat:delay_enter=2000000:when=1" or
// "renameat2:error=EINVAL"; as the user `user` when one is named (strace itself runs as
// root then).
inline std::vector<std::string> Injected(const std::vector<std::string>& command,
                                         const std::vector<std::string>& inject,
                                         const std::string& user = {}) {
    std::vector<std::string> arguments = {Strace, "-f", "-qq", "-o", "/dev/null"};
    if (!user.empty()) {
        arguments.insert(arguments.end(), {"-u", user});
    }
    for (const std::string& call : inject) {
        arguments.push_back("-e");
        arguments.push_back("inject=" + call);
    }
    const passwd* account = user.empty() ? nullptr : getpwnam(user.c_str());
    const std::vector<std::string> run =
        account != nullptr ? WithStateOf(account->pw_uid, command) : command;
    arguments.insert(arguments.end(), run.begin(), run.end());
    return arguments;
}

// Runs the mover with the system calls `inject` names changed, to its end.
inline InterpreterResult RunInjected(const std::string& parameters,
                                     const std::vector<std::string>& inject) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = SpawnProgram(Injected({InterpreterPath(), parameters}, inject), pipeFds[1]);
    close(pipeFds[1]);
    return CollectOutput(pid, pipeFds[0]);
}

// The mover run under strace, which holds it at chosen system calls (`inject`, such as
// "unlinkat:delay_enter=2000000:when=1"), so that a test can act at exactly that moment.
class HeldMover {
  public:
    static bool Possible() { return access(Strace, X_OK) == 0; }

    HeldMover(const std::string& parameters, const std::vector<std::string>& inject)
        : HeldMover({InterpreterPath(), parameters}, inject, {}) {}
    HeldMover(const std::vector<std::string>& command, const std::vector<std::string>& inject,
              const std::string& user)
        : strace_(SpawnProgram(Injected(command, inject, user))) {}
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
            for (const pid_t traced : Traced()) {
                if (InSystemCall(traced, calls, folder)) {
                    return true;
                }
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
    // The processes strace runs: the mover, and whatever started it.
    std::vector<pid_t> Traced() const {
        std::vector<pid_t> processes = {strace_};
        for (std::size_t i = 0; i < processes.size(); ++i) {
            const std::string id = std::to_string(processes[i]);
            std::ifstream children("/proc/" + id + "/task/" + id + "/children");
            for (pid_t child = 0; children >> child;) {
                processes.push_back(child);
            }
        }
        processes.erase(processes.begin());
        return processes;
    }

    pid_t strace_ = -1;
};

}  // namespace tavrel::testing
