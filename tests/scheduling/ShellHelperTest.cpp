#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MoveBack.h"
#include "MoveOutcome.h"
#include "NextPassPreview.h"
#include "PassRecorder.h"
#include "ProgramFolder.h"
#include "ReasonKinds.h"
#include "ShellHelper.h"
#include "SystemErrorText.h"
#include "TaskTable.h"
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
TEST(ShellHelper, StartsEveryMoveWithoutAShellAndLeavesNoZombie) {
    constexpr int Calls = 20;
    TemporaryFolder temporary;
    const std::string from = "from $(touch pwned) & `touch pwned`";
    fs::create_directory(temporary / from);
    fs::create_directory(temporary / "to");
    for (int i = 0; i < Calls; ++i) {
        WriteFile(temporary / from / ("clip " + std::to_string(i) + ".mp4"), "clip");
    }
    const CurrentDirectoryScope insideTemporary(temporary.path());
    // Told on the launcher's thread, which may still tell after a failed test returned.
    const auto ended = std::make_shared<std::atomic<int>>(0);

    for (int i = 0; i < Calls; ++i) {
        const std::string parameters =
            "cmd.exe /c Move \"" + from + "/clip " + std::to_string(i) + ".MP4\" \"to\"";
        EXPECT_TRUE(
            RunReportingCommand(parameters, MoveMode::Move, [ended](MoveEnd) { ++*ended; }));
    }

    const auto moved = [&] {
        return std::distance(fs::directory_iterator(temporary / "to"), fs::directory_iterator()) ==
               Calls;
    };
    EXPECT_TRUE(WaitUntil(moved));
    EXPECT_TRUE(WaitUntil([&ended] { return *ended == Calls; })) << *ended << " ends told";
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

    // A task that keeps both files of one name: the second clip takes a numbered one.
    WriteFile(temporary / "from" / "clip.mp4", "another clip");
    ASSERT_TRUE(RunReportingCommand(parameters, {MoveMode::Move, true}, keep));
    ASSERT_TRUE(received(3));
    ASSERT_TRUE(reports[2]);
    EXPECT_EQ(ReadMoveReport(*reports[2]).placedAs.at("clip.mp4"), "clip (2).mp4");
    EXPECT_EQ(testing::ReadFile(temporary / "to" / "clip (2).mp4"), "another clip");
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

// Where the launcher gets no thread of its own, nothing would read a mover's report and what
// the mover did would go untold: it starts none, and tells at once that the system refused,
// with its reason, outside its lock, for whoever is told may try another start right then.
// Run from a copy of the test program that can start no thread.
TEST(ShellHelper, WithoutAThreadRefusesMoversOutsideItsLock) {
    if (std::getenv("TAVREL_TEST_NO_THREAD") == nullptr) {
        TemporaryFolder lonely;
        PutInterpreter(lonely.path(), "exit 0");
        EXPECT_TRUE(CopyOfThisTestPasses(lonely.path(), "WithoutAThreadRefusesMoversOutsideItsLock",
                                         "TAVREL_TEST_NO_THREAD=1"));
        return;
    }
    // A stack larger than any address space: no thread can be made.
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t{1} << 50), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    std::optional<MoveEnd> first, second;
    bool startedAgain = false;
    EXPECT_TRUE(
        RunReportingCommand("cmd.exe /c Move \"a/*\" \"b\"", MoveMode::Move, [&](MoveEnd end) {
            first = std::move(end);
            startedAgain = RunReportingCommand("cmd.exe /c Move \"c/*\" \"d\"", MoveMode::Preview,
                                               [&](MoveEnd again) { second = std::move(again); });
        }));
    EXPECT_TRUE(startedAgain);
    for (const std::optional<MoveEnd>* end : {&first, &second}) {
        ASSERT_TRUE(end->has_value());
        ASSERT_TRUE((*end)->notStarted.has_value());
        EXPECT_FALSE((*end)->notStarted->empty());
        EXPECT_FALSE((*end)->report.has_value());
    }
    EXPECT_EQ(ChildProcessCount(), 0) << "a mover was started";
}

// A mover beside the program that the system refuses to run (an empty file, one that is
// not executable) moved nothing: a pass, its foresight and Move back record it as not
// started, with the system's reason, never as started, nor the file as gone since its move.
// Run from a copy of the test program beside such a mover; the copy is told the errno
// value the system gives.
TEST(ShellHelper, AMoverTheSystemRefusesIsRecordedAsNotStartedWithTheSystemsReason) {
    const char* refusal = std::getenv("TAVREL_TEST_REFUSED_MOVER");
    if (refusal == nullptr) {
        const struct {
            const char* name;
            const char* content;
            fs::perms mode;
            int error;
        } movers[] = {
            {"empty", "", fs::perms::owner_all, ENOEXEC},
            {"not executable", "#!/bin/sh\nexit 0\n", fs::perms::owner_read, EACCES},
        };
        for (const auto& mover : movers) {
            SCOPED_TRACE(mover.name);
            TemporaryFolder lonely;
            WriteFile(lonely / "tavrel-cmd", mover.content);
            fs::permissions(lonely / "tavrel-cmd", mover.mode);
            EXPECT_TRUE(CopyOfThisTestPasses(
                lonely.path(), "AMoverTheSystemRefusesIsRecordedAsNotStartedWithTheSystemsReason",
                "TAVREL_TEST_REFUSED_MOVER=" + std::to_string(mover.error)));
        }
        return;
    }
    const ReasonKey refused{std::string(StartRefusedKey), SystemErrorText(std::atoi(refusal))};
    TemporaryFolder folder;
    const CurrentDirectoryScope inFolder(folder.path());
    const Task task{"*.mp4", (folder / "in").string(), (folder / "out").string()};
    std::mutex mutex;
    std::vector<HistoryEvent> recorded, foreseen, back;
    bool backDone = false;
    const auto events = [&](std::vector<HistoryEvent>& to) {
        const std::scoped_lock lock(mutex);
        return to;
    };

    PassRecorder recorder(
        RunReportingCommand, [](const PassTally&) {},
        [&](std::vector<HistoryEvent> told, std::uint64_t) {
            const std::scoped_lock lock(mutex);
            recorded.insert(recorded.end(), told.begin(), told.end());
        });
    recorder.Launch({1, task, MoveParameters(task), 0, 1});
    PreviewNextPass({{1, task}}, RunReportingCommand, [&](std::vector<HistoryEvent> told) {
        const std::scoped_lock lock(mutex);
        foreseen = std::move(told);
    });
    HistoryEvent moved{"2026-12-15 09:54:06", 1, "clip.mp4", task.from, task.to, "clip.mp4",
                       Outcome::Moved,        ""};
    moved.stamp = FileStamp{4, 1765792446, 0, std::nullopt};
    MoveBack(
        {moved}, RunMoveBackCommand,
        [&](HistoryEvent event) {
            const std::scoped_lock lock(mutex);
            back.push_back(std::move(event));
        },
        [&] {
            const std::scoped_lock lock(mutex);
            backDone = true;
        });
    ASSERT_TRUE(WaitUntil([&] {
        const std::scoped_lock lock(mutex);
        return !recorded.empty() && !foreseen.empty() && backDone;
    }));

    for (const auto& [what, told] :
         {std::pair{"pass", events(recorded)}, std::pair{"foresight", events(foreseen)},
          std::pair{"move back", events(back)}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].key.key, refused.key) << told[0].reason;
        EXPECT_EQ(told[0].key.detail, refused.detail);
        EXPECT_EQ(told[0].reason, StartRefusedReason(refused.detail));
        EXPECT_EQ(told[0].outcome,
                  std::string(what) == "move back" ? Outcome::Stayed : Outcome::NotStarted);
    }
}

// Runs this same test again from a copy of the test program in a folder where no
// interpreter lies beside it: no start, and no end told of one.
TEST(ShellHelper, AStartFailsWhenTheInterpreterIsMissing) {
    if (!fs::exists(ProgramFolder() / "tavrel-cmd")) {
        bool told = false;
        for (const MoveMode mode : {MoveMode::Move, MoveMode::Preview}) {
            EXPECT_FALSE(RunReportingCommand("cmd.exe /c Move \"a/*\" \"b\"", mode,
                                             [&told](MoveEnd) { told = true; }));
        }
        EXPECT_FALSE(RunMoveBackCommand("cmd.exe /c Move \"a/b\" \"c\"",
                                        FileStamp{1, 1765792446, 0, std::nullopt}, {},
                                        [&told](MoveEnd) { told = true; }));
        EXPECT_FALSE(told);
        return;
    }
    TemporaryFolder lonely;
    const fs::path copy = lonely / "tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    std::string program = copy.string();
    std::string filter = "--gtest_filter=ShellHelper.AStartFailsWhenTheInterpreterIsMissing";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tavrel
