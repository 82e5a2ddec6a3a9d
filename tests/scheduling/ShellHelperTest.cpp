#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MoveOutcome.h"
#include "ProgramFolder.h"
#include "ShellHelper.h"
#include "TemporaryFolder.h"

extern char** environ;

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectoryScope;
using testing::TemporaryFolder;
using testing::WriteFile;

// Processes whose parent is this one, finished ones not yet reaped (zombies) included.
int ChildProcessCount() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream statFile(entry.path() / "stat");
        std::string status;
        if (!std::getline(statFile, status)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold blanks, so read after its ')'.
        const std::size_t close = status.rfind(')');
        char state = 0;
        int parent = 0;
        if (close != std::string::npos &&
            std::sscanf(status.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid()) {
            ++count;
        }
    }
    return count;
}

template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Runs the test `test` of this program again, as a copy of it in `folder` (where the test
// may put an interpreter of its own beside it), with `setting` added to its environment.
// True when the copy passed within a minute; one that hangs is killed.
bool CopyOfThisTestPasses(const fs::path& folder, const std::string& test,
                          const std::string& setting) {
    const fs::path copy = folder / "tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    std::string program = copy.string();
    std::string filter = "--gtest_filter=ShellHelper." + test;
    char* argv[] = {program.data(), filter.data(), nullptr};
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.push_back(*variable);
    }
    std::string added = setting;
    environment.push_back(added.data());
    environment.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environment.data()) != 0) {
        return false;
    }
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An interpreter of the test's own beside a copy of the test program: a shell script.
void PutInterpreter(const fs::path& folder, const std::string& script) {
    WriteFile(folder / "tavrel-cmd", "#!/bin/sh\n" + script + "\n");
    fs::permissions(folder / "tavrel-cmd", fs::perms::owner_all);
}

// The folder name would run a command in any shell; relative folders show that the
// interpreter works in the program's current directory.
TEST(ShellHelper, RunCommandStartsEveryMoveAndLeavesNoZombie) {
    constexpr int Calls = 20;
    TemporaryFolder temporary;
    const std::string from = "from $(touch pwned) & `touch pwned`";
    fs::create_directory(temporary / from);
    fs::create_directory(temporary / "to");
    for (int i = 0; i < Calls; ++i) {
        WriteFile(temporary / from / ("clip " + std::to_string(i) + ".mp4"), "clip");
    }
    const CurrentDirectoryScope insideTemporary(temporary.path());

    for (int i = 0; i < Calls; ++i) {
        const std::string parameters =
            "cmd.exe /c Move \"" + from + "/clip " + std::to_string(i) + ".MP4\" \"to\"";
        EXPECT_TRUE(RunCommand(parameters, SW_SHOWNORMAL));
    }

    const auto moved = [&] {
        return std::distance(fs::directory_iterator(temporary / "to"), fs::directory_iterator()) ==
               Calls;
    };
    EXPECT_TRUE(WaitUntil(moved));
    EXPECT_TRUE(WaitUntil([] { return ChildProcessCount() == 0; }))
        << ChildProcessCount() << " started processes remain";
    for (int i = 0; i < Calls; ++i) {
        EXPECT_TRUE(fs::exists(temporary / "to" / ("clip " + std::to_string(i) + ".mp4"))) << i;
    }
    EXPECT_FALSE(fs::exists(temporary / "pwned"));
}

// The program hears from each mover what it did, file by file, without waiting for it;
// a preview tells the same and moves nothing.
TEST(ShellHelper, RunReportingCommandHandsOverWhatTheMoveDid) {
    TemporaryFolder temporary;
    fs::create_directory(temporary / "from");
    fs::create_directory(temporary / "to");
    WriteFile(temporary / "from" / "clip.mp4", "clip");
    const CurrentDirectoryScope insideTemporary(temporary.path());
    const std::string parameters = "cmd.exe /c Move \"from/*.mp4\" \"to\"";
    std::mutex mutex;
    std::vector<std::optional<std::string>> reports;
    const auto keep = [&](MoveEnd end) {
        const std::scoped_lock lock(mutex);
        reports.push_back(std::move(end.report));
    };
    const auto received = [&](std::size_t count) {
        return WaitUntil([&] {
            const std::scoped_lock lock(mutex);
            return reports.size() == count;
        });
    };

    ASSERT_TRUE(RunReportingCommand(parameters, MoveMode::Preview, keep));
    ASSERT_TRUE(received(1));
    EXPECT_TRUE(fs::exists(temporary / "from" / "clip.mp4"));
    ASSERT_TRUE(RunReportingCommand(parameters, MoveMode::Move, keep));
    ASSERT_TRUE(received(2));

    for (const std::optional<std::string>& report : reports) {
        ASSERT_TRUE(report);
        EXPECT_EQ(ReadMoveReport(*report).moved, std::vector<std::string>{"clip.mp4"});
    }
    EXPECT_TRUE(fs::exists(temporary / "to" / "clip.mp4"));
    EXPECT_TRUE(WaitUntil([] { return ChildProcessCount() == 0; }));
}

// A mover that dies of a signal (a crash, the system out of memory) reports nothing; the
// program hears which signal it was. Run from a copy of the test program beside an
// interpreter that kills itself.
TEST(ShellHelper, TellsWhichSignalKilledAMover) {
    if (std::getenv("TAVREL_TEST_KILLED_MOVER") == nullptr) {
        TemporaryFolder lonely;
        PutInterpreter(lonely.path(), "kill -KILL $$");
        EXPECT_TRUE(CopyOfThisTestPasses(lonely.path(), "TellsWhichSignalKilledAMover",
                                         "TAVREL_TEST_KILLED_MOVER=1"));
        return;
    }
    std::mutex mutex;
    std::optional<MoveEnd> ended;
    ASSERT_TRUE(
        RunReportingCommand("cmd.exe /c Move \"a/*\" \"b\"", MoveMode::Move, [&](MoveEnd end) {
            const std::scoped_lock lock(mutex);
            ended = std::move(end);
        }));
    ASSERT_TRUE(WaitUntil([&] {
        const std::scoped_lock lock(mutex);
        return ended.has_value();
    }));
    EXPECT_EQ(ended->killedBy, SIGKILL);
}

// Where the launcher gets no thread of its own it starts movers at once and tells their end
// straight away, outside its lock: whoever is told may start another mover right then.
// Run from a copy of the test program that can start no thread.
TEST(ShellHelper, WithoutAThreadTellsTheEndOutsideItsLock) {
    if (std::getenv("TAVREL_TEST_NO_THREAD") == nullptr) {
        TemporaryFolder lonely;
        PutInterpreter(lonely.path(), "exit 0");
        EXPECT_TRUE(CopyOfThisTestPasses(lonely.path(), "WithoutAThreadTellsTheEndOutsideItsLock",
                                         "TAVREL_TEST_NO_THREAD=1"));
        return;
    }
    // A stack larger than any address space: no thread can be made.
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t{1} << 50), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    bool startedAgain = false;
    EXPECT_TRUE(RunReportingCommand("cmd.exe /c Move \"a/*\" \"b\"", MoveMode::Move, [&](MoveEnd) {
        startedAgain = RunCommand("cmd.exe /c Move \"c/*\" \"d\"", SW_SHOWNORMAL);
    }));
    EXPECT_TRUE(startedAgain);
}

// Runs this same test again from a copy of the test program in a folder where no
// interpreter lies beside it.
TEST(ShellHelper, RunCommandFailsWhenTheInterpreterIsMissing) {
    if (!fs::exists(ProgramFolder() / "tavrel-cmd")) {
        EXPECT_FALSE(RunCommand("cmd.exe /c Move \"a/*\" \"b\"", SW_SHOWNORMAL));
        return;
    }
    TemporaryFolder lonely;
    const fs::path copy = lonely / "tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    std::string program = copy.string();
    std::string filter = "--gtest_filter=ShellHelper.RunCommandFailsWhenTheInterpreterIsMissing";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tavrel
