#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "ShellHelper.h"

extern char** environ;

namespace tavrel {

namespace {

constexpr const char* InterpreterName = "tavrel-cmd";
// How long a finished child may stay a zombie before it is collected.
constexpr auto ReapInterval = std::chrono::milliseconds(100);

struct Start {
    std::string program;
    bool searchPath;
    std::string argument;
};

// Starts `program` with `argument` as its one argument, never through a shell.
pid_t Spawn(Start start) {
    char* argv[] = {start.program.data(), start.argument.data(), nullptr};
    pid_t pid = 0;
    const int error = start.searchPath
                          ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ)
                          : posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);
    return error == 0 ? pid : -1;
}

// Loading a new process takes milliseconds on a busy machine, and the countdown must
// not wait for it: one thread of ours starts the queued programs and collects them when
// they finish. It waits only for the children it started, so those of other code
// (QProcess) are left to their owners.
class Launcher {
  public:
    // Never destroyed: its thread may still wait on it while the program exits.
    static Launcher& Instance() {
        static Launcher* const launcher = new Launcher;
        return *launcher;
    }

    void Enqueue(Start start) {
        {
            const std::scoped_lock lock(mutex_);
            if (!threadRunning_) {
                // Without a thread of its own, start here and collect on later calls.
                CollectFinished();
                const pid_t pid = Spawn(std::move(start));
                if (pid > 0) {
                    children_.push_back(pid);
                }
                return;
            }
            queue_.push_back(std::move(start));
        }
        wake_.notify_one();
    }

  private:
    Launcher() {
        try {
            std::thread([this] { Run(); }).detach();
            threadRunning_ = true;
        } catch (const std::system_error&) {
            threadRunning_ = false;
        }
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (children_.empty()) {
                wake_.wait(lock, [this] { return !queue_.empty(); });
            } else {
                wake_.wait_for(lock, ReapInterval, [this] { return !queue_.empty(); });
            }
            std::deque<Start> starts = std::move(queue_);
            queue_.clear();
            lock.unlock();
            std::vector<pid_t> started;
            for (Start& start : starts) {
                if (const pid_t pid = Spawn(std::move(start)); pid > 0) {
                    started.push_back(pid);
                }
            }
            lock.lock();
            children_.insert(children_.end(), started.begin(), started.end());
            CollectFinished();
        }
    }

    void CollectFinished() {
        std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Start> queue_;
    std::vector<pid_t> children_;
    bool threadRunning_ = false;
};

}  // namespace

// Off Windows the interpreter opens no console window, so the show state has no use.
bool RunCommand(const std::string& parameters, int /*showMode*/) {
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) {
        return false;
    }
    std::string interpreter = (folder / InterpreterName).string();
    if (access(interpreter.c_str(), X_OK) != 0) {
        return false;
    }
    Launcher::Instance().Enqueue({std::move(interpreter), false, parameters});
    return true;
}

void OpenDocument(const std::string& target) {
    Launcher::Instance().Enqueue({"xdg-open", true, target});
}

}  // namespace tavrel
