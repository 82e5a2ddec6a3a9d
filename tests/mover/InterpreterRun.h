#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramFolder.h"

extern char** environ;

namespace tavrel::testing {

struct InterpreterResult {
    int exitCode = -1;
    std::string output;  // what it wrote on both streams, in order
};

inline std::string InterpreterPath() {
    return (ProgramFolder() / "tavrel-cmd").string();
}

// Starts `arguments` (the program first) with both of its streams going to `outputFd`,
// or to nowhere when it is -1.
inline pid_t SpawnProgram(std::vector<std::string> arguments, int outputFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd < 0) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts the real tavrel-cmd with `parameters` as its one argument; `outputFd` takes
// both of its streams.
inline pid_t StartInterpreter(const std::string& parameters, int outputFd) {
    return SpawnProgram({InterpreterPath(), parameters}, outputFd);
}

// Reads what the started `pid` writes into the pipe `readFd` until it ends, and waits
// for it.
inline InterpreterResult CollectOutput(pid_t pid, int readFd) {
    InterpreterResult result;
    char buffer[4096];
    ssize_t length = 0;
    while ((length = read(readFd, buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(length));
    }
    close(readFd);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

// Runs the real tavrel-cmd with `options` (such as --report) before `parameters`.
inline InterpreterResult RunInterpreter(const std::string& parameters,
                                        std::vector<std::string> options = {}) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    std::vector<std::string> arguments = {InterpreterPath()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(parameters);
    const pid_t pid = SpawnProgram(std::move(arguments), pipeFds[1]);
    close(pipeFds[1]);
    return CollectOutput(pid, pipeFds[0]);
}

// Movers keep their journals in their user's private state folder. A test program gives
// its own movers one in a temporary folder (StateFolders.cpp); the movers it runs as
// another user get one of that user's beside it, named by the user's number. Returns the
// `XDG_STATE_HOME` for `id`, made where missing; empty when the test program has none.
inline std::string StateHomeOf(uid_t id) {
    const char* own = std::getenv("XDG_STATE_HOME");
    if (own == nullptr) {
        return {};
    }
    const std::filesystem::path home =
        std::filesystem::path(own).parent_path() / std::to_string(id);
    if (mkdir(home.c_str(), 0700) == 0 && chown(home.c_str(), id, id) != 0) {
        return {};
    }
    return home.string();
}

// `command` run with the state folder of the user `id` (StateHomeOf).
inline std::vector<std::string> WithStateOf(uid_t id, std::vector<std::string> command) {
    const std::string home = StateHomeOf(id);
    if (!home.empty()) {
        command.insert(command.begin(), {"/usr/bin/env", "XDG_STATE_HOME=" + home});
    }
    return command;
}

// Runs `command` (the mover, or a program that starts it) as the user and group `id`, as
// only root may: a second user's mover, for what one user must never do to another.
inline InterpreterResult RunAs(uid_t id, std::vector<std::string> command) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    command = WithStateOf(id, std::move(command));
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        if (setgroups(0, nullptr) == 0 && setresgid(id, id, id) == 0 &&
            setresuid(id, id, id) == 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    close(pipeFds[1]);
    return CollectOutput(pid, pipeFds[0]);
}

// A mover run with a clock ahead keeps its clock in shared memory named by its process
// number, and one killed leaves it behind; a later process given that number would meet
// it. What belongs to ended processes goes.
inline void ForgetClocksOfEndedProcesses() {
    constexpr std::string_view Clock = "faketime_shm_";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(Clock)) {
            continue;
        }
        const std::string number = name.substr(Clock.size());
        char* end = nullptr;
        const long pid = std::strtol(number.c_str(), &end, 10);
        if (end != number.c_str() && *end == '\0' && kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH) {
            std::filesystem::remove(entry.path(), error);
            std::filesystem::remove("/dev/shm/sem.faketime_sem_" + number, error);
        }
    }
}

// `command` run with a clock `seconds` ahead of the system's, for rules that go by how long
// ago a file changed: the files' own times are left as they are (NO_FAKE_STAT). The library
// is preloaded straight into the mover, so that the process the tests start, kill and name
// is the mover itself.
inline constexpr const char* FakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
inline std::vector<std::string> Later(int seconds, std::vector<std::string> command) {
    ForgetClocksOfEndedProcesses();
    command.insert(command.begin(),
                   {"/usr/bin/env", std::string("LD_PRELOAD=") + FakeTime,
                    "FAKETIME=+" + std::to_string(seconds) + "s", "NO_FAKE_STAT=1"});
    return command;
}

// The parameter string the move pass builds for one task.
inline std::string MoveParameters(const std::string& sourceFolder, const std::string& fileType,
                                  const std::string& targetFolder) {
    return "cmd.exe /c Move \"" + sourceFolder + "/" + fileType + "\" \"" + targetFolder + "\"";
}

}  // namespace tavrel::testing
