#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FolderPairs.h"
#include "HeldMover.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "NoiseContent.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 300;
constexpr int Rounds = 8;

std::string Name(int index) {
    return "photo " + std::to_string(index) + (index % 2 == 0 ? ".jpg" : ".txt");
}

// What one mover printed, read from its own pipe.
class Mover {
  public:
    explicit Mover(const std::string& parameters, const std::string& option = {}) {
        if (pipe2(fds_, O_CLOEXEC) == 0) {
            std::vector<std::string> command = {InterpreterPath()};
            if (!option.empty()) {
                command.push_back(option);
            }
            command.push_back(parameters);
            pid_ = SpawnProgram(std::move(command), fds_[1]);
            close(fds_[1]);
        }
    }
    std::string Finish() { return CollectOutput(pid_, fds_[0]).output; }
    pid_t pid() const { return pid_; }

  private:
    int fds_[2] = {-1, -1};
    pid_t pid_ = -1;
};

bool OnlySummaries(const std::string& output) {
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        if (!line.ends_with("file(s) moved.") &&
            line != "The system cannot find the file specified.") {
            return false;
        }
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return true;
}

using OverlappingTasks = FolderPairs;

// `*.jpg` to Photos and `*.*` to Misc on one source folder, started at the same moment
// as a pass starts them: whichever goes first, every file ends in exactly one place,
// whole, and neither mover reports a problem that did not happen.
TEST_F(OverlappingTasks, EveryFileEndsInExactlyOnePlace) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const fs::path photos = pair.to / "Photos", misc = pair.to / "Misc";
        fs::create_directory(photos);
        fs::create_directory(misc);
        for (int round = 0; round < Rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (int i = 0; i < FileCount; ++i) {
                WriteFile(pair.from / Name(i), NoiseContent(1000 + i, i));
            }
            Mover jpg(MoveParameters(pair.from, "*.jpg", photos));
            Mover all(MoveParameters(pair.from, "*.*", misc));
            const std::string jpgOutput = jpg.Finish(), allOutput = all.Finish();

            EXPECT_TRUE(OnlySummaries(jpgOutput)) << jpgOutput;
            EXPECT_TRUE(OnlySummaries(allOutput)) << allOutput;
            for (int i = 0; i < FileCount; ++i) {
                const bool inPhotos = fs::exists(photos / Name(i));
                const bool inMisc = fs::exists(misc / Name(i));
                ASSERT_NE(inPhotos, inMisc) << Name(i);
                ASSERT_FALSE(fs::exists(pair.from / Name(i))) << Name(i);
                ASSERT_TRUE(ReadFile((inPhotos ? photos : misc) / Name(i)) ==
                            NoiseContent(1000 + i, i))
                    << Name(i) << " is not whole";
            }
            fs::remove_all(photos);
            fs::remove_all(misc);
            fs::create_directory(photos);
            fs::create_directory(misc);
        }
    }
}

// Holds a source folder's turn in a process of its own, as a mover at work there does, or
// any program of any user who may read the folder, until killed; the system shows the
// process under the name `program`, when one is given.
class TurnHolder {
  public:
    explicit TurnHolder(const fs::path& folder, uid_t user = geteuid(),
                        const char* program = nullptr) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            const bool asUser = user == geteuid() ||
                                (setgroups(0, nullptr) == 0 && setresgid(user, user, user) == 0 &&
                                 setresuid(user, user, user) == 0);
            if (program != nullptr) {
                prctl(PR_SET_NAME, program);
            }
            const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            const char held = asUser && fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            write(ready[1], &held, 1);
            pause();
            _exit(0);
        }
        char held = 'n';
        held_ = read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    bool held() const { return held_; }
    TurnHolder(const TurnHolder&) = delete;
    TurnHolder& operator=(const TurnHolder&) = delete;
    ~TurnHolder() { Kill(); }

    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// Killed after its copies got their names in Photos and before their sources went, the
// `*.jpg` task leaves them in both folders; the `*.*` task that runs next must not move
// those sources to Misc, where they would stay in two targets: they wait, with a reason,
// for the next run of the `*.jpg` task, which finishes its move.
TEST_F(OverlappingTasks, AStoppedMoveOfAnotherTaskIsLeftToItsTask) {
    if (!HeldMover::Possible()) {
        GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
    }
    const Pair& pair = pairs.back();
    const fs::path photos = pair.to / "Photos", misc = pair.to / "Misc";
    fs::create_directory(photos);
    fs::create_directory(misc);
    constexpr int Count = 10;
    for (int i = 0; i < Count; ++i) {
        WriteFile(pair.from / Name(i), NoiseContent(1000 + i, i));
    }
    const std::string jpgTask = MoveParameters(pair.from, "*.jpg", photos);
    const std::string allTask = MoveParameters(pair.from, "*.*", misc);

    RunInjected(jpgTask, {"unlinkat:signal=KILL:when=1"});
    int inBoth = 0;
    for (int i = 0; i < Count; i += 2) {
        inBoth += fs::exists(pair.from / Name(i)) && fs::exists(photos / Name(i));
    }
    ASSERT_GT(inBoth, 0) << "the kill came too late to leave files in both folders";
    const MoveOutcome all = ReadMoveReport(RunInterpreter(allTask, {"--report"}).output);
    const MoveOutcome jpg = ReadMoveReport(RunInterpreter(jpgTask, {"--report"}).output);

    EXPECT_EQ(all.notMoved.size(), static_cast<std::size_t>(inBoth));
    for (const NotMoved& held : all.notMoved) {
        EXPECT_EQ(held.reason.Key(), (ReasonKey{"HeldElsewhere", photos.string()})) << held.name;
    }
    EXPECT_EQ(jpg.moved.size(), static_cast<std::size_t>(Count / 2));
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(Name(i));
        EXPECT_FALSE(fs::exists(pair.from / Name(i)));
        EXPECT_NE(fs::exists(photos / Name(i)), fs::exists(misc / Name(i)));
        EXPECT_EQ(fs::exists(photos / Name(i)), i % 2 == 0);
    }
}

// Movers take turns on a source folder; a mover killed in its turn hands the turn on.
TEST_F(OverlappingTasks, AKilledMoverNeverKeepsTheOtherWaiting) {
    const Pair& pair = pairs.front();
    WriteFile(pair.from / "clip.mp4", "clip");
    TurnHolder holder(pair.from);
    ASSERT_TRUE(holder.held());

    Mover waiting(MoveParameters(pair.from, "*.mp4", pair.to));
    ASSERT_TRUE(WaitUntilInSystemCall(waiting.pid(), {SYS_flock}, pair.from))
        << "the mover did not wait for its turn: " << waiting.Finish();
    holder.Kill();

    EXPECT_EQ(waiting.Finish(), "1 file(s) moved.\n");
    EXPECT_EQ(ReadFile(pair.to / "clip.mp4"), "clip");
}

// Behind a long move, or a lock that somebody else holds on the folder for ever, a mover
// waits a few seconds and leaves its files to a later pass, so that movers started pass
// after pass never pile up; a preview waits for its turn too, and so never takes a lease
// that could make the move at work find a file in use. The wait says which it is: another
// user's program holding the lock is not a move at work.
TEST_F(OverlappingTasks, ABusyFolderIsAWaitForALaterPass) {
    // Another user's, where the test may act as one: anybody who may read a folder may
    // lock it.
    const uid_t other = geteuid() == 0 ? 65534 : geteuid();
    const struct {
        const char* holder;
        ReasonKey wait;
    } cases[] = {
        {"tavrel-cmd", {"BusyFolder", ""}},
        {"locker", {"FolderLockHeldBy", "locker, process "}},
    };
    const Pair& pair = pairs.front();
    const fs::path file = pair.from / "clip.mp4";
    WriteFile(file, "clip");
    const UniqueFd leased(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    const auto leaseBreakSignal = signal(SIGIO, SIG_IGN);
    ASSERT_EQ(fcntl(leased.get(), F_SETLEASE, F_WRLCK), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        TurnHolder holder(pair.from, other, c.holder);
        ASSERT_TRUE(holder.held());
        const std::string parameters = MoveParameters(pair.from, "*.mp4", pair.to);

        Mover preview(parameters, "--preview");
        Mover move(parameters, "--report");
        const MoveOutcome previewed = ReadMoveReport(preview.Finish());
        const MoveOutcome moved = ReadMoveReport(move.Finish());

        EXPECT_EQ(fcntl(leased.get(), F_GETLEASE), F_WRLCK) << "the preview opened the file";
        for (const MoveOutcome* outcome : {&moved, &previewed}) {
            EXPECT_EQ(outcome->waiting.key, c.wait.key) << outcome->waiting.Text();
            EXPECT_EQ(outcome->waiting.detail.substr(0, c.wait.detail.size()), c.wait.detail);
        }
    }
    fcntl(leased.get(), F_SETLEASE, F_UNLCK);
    signal(SIGIO, leaseBreakSignal);
    EXPECT_EQ(ReadFile(file), "clip");
}

}  // namespace
}  // namespace tavrel::testing
