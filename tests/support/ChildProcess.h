#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace tavrel::testing {

// Runs `work` in a forked copy of the test, a real second process writing the same
// files. The child ends at once with exit code 0 when `work` returns true and 1 when it
// returns false, without running the test's exit handlers.
class ChildProcess {
  public:
    explicit ChildProcess(const std::function<bool()>& work) : pid_(::fork()) {
        if (pid_ == 0) {
            ::_exit(work() ? 0 : 1);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            Kill();
            Wait();
        }
    }

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void Kill() const { ::kill(pid_, SIGKILL); }

    // True when the child ran to its end and its work succeeded.
    bool Succeeded() { return WIFEXITED(Wait()) && WEXITSTATUS(status_) == 0; }

    // True when the child ended within `limit`; one still running then is killed, so a
    // test of something that must not wait fails instead of hanging.
    bool EndsWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!reaped_) {
            const pid_t ended = ::waitpid(pid_, &status_, WNOHANG);
            reaped_ = ended == pid_ || (ended < 0 && errno != EINTR);
            if (!reaped_ && std::chrono::steady_clock::now() > deadline) {
                Kill();
                Wait();
                return false;
            }
            if (!reaped_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return true;
    }

    int Wait() {
        while (!reaped_) {
            reaped_ = ::waitpid(pid_, &status_, 0) == pid_ || errno != EINTR;
        }
        return status_;
    }

  private:
    pid_t pid_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace tavrel::testing
