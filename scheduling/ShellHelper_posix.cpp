#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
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

// Children whose waiting thread could not be started; each later start collects those
// that have finished, so they never pile up as zombies.
std::mutex unwatchedMutex;
std::vector<pid_t> unwatched;

void CollectFinishedUnwatched() {
    const std::scoped_lock lock(unwatchedMutex);
    std::erase_if(unwatched, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Waits for exactly this child on a thread of its own: the caller never blocks, the
// child never lingers as a zombie, and children started by other code (QProcess) are
// left to their owners.
void ReapWhenFinished(pid_t pid) {
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        const std::scoped_lock lock(unwatchedMutex);
        unwatched.push_back(pid);
    }
}

// Starts `program` with `argument` as its one argument, never through a shell.
bool Spawn(std::string program, bool searchPath, std::string argument) {
    CollectFinishedUnwatched();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = searchPath ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ)
                                 : posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);
    if (error != 0) {
        return false;
    }
    ReapWhenFinished(pid);
    return true;
}

}  // namespace

// Off Windows the interpreter opens no console window, so the show state has no use.
bool RunCommand(const std::string& parameters, int /*showMode*/) {
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) {
        return false;
    }
    return Spawn((folder / InterpreterName).string(), false, parameters);
}

void OpenDocument(const std::string& target) {
    Spawn("xdg-open", true, target);
}

}  // namespace tavrel
