#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ProgramFolder.h"
#include "ShellHelper.h"
#include "SystemErrorText.h"

extern char** environ;

namespace tavrel {

namespace {

constexpr const char* InterpreterName = "tavrel-cmd";
// How long a finished child may stay a zombie before it is collected.
constexpr auto ReapInterval = std::chrono::milliseconds(100);

struct Start {
    std::vector<std::string> arguments;  // the program first
    bool searchPath = false;
    MoveEnded ended;  // set when the child's standard output is its report
};

struct Child {
    pid_t pid = -1;
    int report = -1;  // read end of the pipe of its report, while open
    std::string text;
    MoveEnded ended;
};

// Starts `start`, never through a shell; its report, if one is wanted, comes through a
// pipe whose reading end is returned in `report`. -1, and the system's reason in `error`,
// when it could not be started.
pid_t Spawn(Start& start, int& report, int& error) {
    std::vector<char*> argv;
    for (std::string& argument : start.arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (start.ended) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            error = errno;
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    pid_t pid = 0;
    error = start.searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                             : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (start.ended) {
        close(pipeFds[1]);
        if (error != 0) {
            close(pipeFds[0]);
        }
        report = error == 0 ? pipeFds[0] : -1;
    }
    return error == 0 ? pid : -1;
}

// Loading a new process takes milliseconds on a busy machine, and the countdown must
// not wait for it: one thread of ours starts the queued programs, reads the reports of
// those that give one, and collects them when they finish. It waits only for the
// children it started, so those of other code (QProcess) are left to their owners.
class Launcher {
  public:
    // Never destroyed: its thread may still wait on it while the program exits.
    static Launcher& Instance() {
        static Launcher* const launcher = new Launcher;
        return *launcher;
    }

    // False only when a program whose end nobody is told could not be started at once,
    // without a thread.
    bool Enqueue(Start start) {
        {
            std::unique_lock lock(mutex_);
            if (!threadRunning_) {
                if (!start.ended) {
                    return StartHere(std::move(start)) == 0;
                }
                // Nothing would read the mover's report, and what it did would go untold:
                // it is not started, and the reason the thread was refused is told, outside
                // the lock, which whoever is told may need to start another.
                lock.unlock();
                start.ended(Refused(threadError_));
                return true;
            }
            queue_.push_back(std::move(start));
        }
        const char wake = 1;
        while (write(wake_[1], &wake, 1) < 0 && errno == EINTR) {
        }
        return true;
    }

  private:
    Launcher() {
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            threadError_ = errno;
            return;
        }
        try {
            std::thread([this] { Run(); }).detach();
            threadRunning_ = true;
        } catch (const std::system_error& refused) {
            threadError_ = refused.code().value();
        }
    }

    // The end of a mover the system refused to start.
    static MoveEnd Refused(int error) {
        MoveEnd end;
        end.notStarted = SystemErrorText(error);
        return end;
    }

    // Without a thread of its own, a program whose end nobody is told (a document's) is
    // started here and collected on later calls. 0, or the system's reason.
    int StartHere(Start start) {
        std::erase_if(children_,
                      [](const Child& child) { return waitpid(child.pid, nullptr, WNOHANG) != 0; });
        int report = -1;
        int error = 0;
        const pid_t pid = Spawn(start, report, error);
        if (pid <= 0) {
            return error;
        }
        children_.push_back({pid, -1, {}, nullptr});
        return 0;
    }

    void Run() {
        for (;;) {
            WaitForWork();
            std::deque<Start> starts;
            {
                const std::scoped_lock lock(mutex_);
                starts.swap(queue_);
            }
            for (Start& start : starts) {
                Child child;
                int error = 0;
                child.pid = Spawn(start, child.report, error);
                child.ended = std::move(start.ended);
                if (child.pid > 0) {
                    children_.push_back(std::move(child));
                } else if (child.ended) {
                    child.ended(Refused(error));
                }
            }
            ReadReports();
            CollectFinished();
        }
    }

    // Sleeps until a start is queued or a report has something to read; while children
    // run, it wakes now and then to collect those that ended.
    void WaitForWork() {
        std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}};
        for (const Child& child : children_) {
            if (child.report >= 0) {
                watched.push_back({child.report, POLLIN, 0});
            }
        }
        const int timeout = children_.empty() ? -1 : static_cast<int>(ReapInterval.count());
        poll(watched.data(), watched.size(), timeout);
        char drained[64];
        while (read(wake_[0], drained, sizeof drained) > 0) {
        }
    }

    void ReadReports() {
        for (Child& child : children_) {
            pollfd ready = {child.report, POLLIN, 0};
            if (child.report < 0 || poll(&ready, 1, 0) <= 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t length = read(child.report, buffer, sizeof buffer);
            if (length > 0) {
                child.text.append(buffer, static_cast<std::size_t>(length));
            } else if (length == 0 || errno != EINTR) {
                close(child.report);
                child.report = -1;
            }
        }
    }

    // A child is done once its report was read to the end and it has exited; how it
    // exited tells whether something killed it.
    void CollectFinished() {
        std::erase_if(children_, [](Child& child) {
            int status = 0;
            if (child.report >= 0 || waitpid(child.pid, &status, WNOHANG) == 0) {
                return false;
            }
            if (child.ended) {
                child.ended(
                    {std::move(child.text), WIFSIGNALED(status) ? WTERMSIG(status) : 0, {}});
            }
            return true;
        });
    }

    std::mutex mutex_;
    std::deque<Start> queue_;
    std::vector<Child> children_;  // the launcher's thread only, or under mutex_ without it
    int wake_[2] = {-1, -1};
    bool threadRunning_ = false;
    int threadError_ = 0;  // why there is no thread
};

// The mover beside the program; nothing when it is missing, so that a start fails at once.
// It is only looked for: where the system refuses to run it, its reason is told.
std::string InterpreterPath() {
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) {
        return {};
    }
    std::string interpreter = (folder / InterpreterName).string();
    return access(interpreter.c_str(), F_OK) == 0 ? interpreter : std::string();
}

}  // namespace

bool RunReportingCommand(const std::string& parameters, MoveRun run, MoveEnded ended) {
    std::string interpreter = InterpreterPath();
    if (interpreter.empty()) {
        return false;
    }
    std::vector<std::string> arguments = {std::move(interpreter),
                                          run.mode == MoveMode::Preview ? "--preview" : "--report"};
    if (run.keepBoth) {
        arguments.emplace_back("--keep-both");
    }
    arguments.push_back(parameters);
    return Launcher::Instance().Enqueue({std::move(arguments), false, std::move(ended)});
}

bool RunMoveBackCommand(const std::string& parameters, const FileStamp& unchanged,
                        const std::string& placeAs, MoveEnded ended) {
    std::string interpreter = InterpreterPath();
    if (interpreter.empty()) {
        return false;
    }
    std::vector<std::string> arguments = {std::move(interpreter), "--report", "--if-unchanged",
                                          FileStampText(unchanged)};
    if (!placeAs.empty()) {
        arguments.insert(arguments.end(), {"--as", placeAs});
    }
    arguments.push_back(parameters);
    return Launcher::Instance().Enqueue({std::move(arguments), false, std::move(ended)});
}

void OpenDocument(const std::string& target) {
    Launcher::Instance().Enqueue({{"xdg-open", target}, true, nullptr});
}

}  // namespace tavrel
