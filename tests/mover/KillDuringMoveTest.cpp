#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CrossFileSystemFixture.h"
#include "HeldMover.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "MoveReasons.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

// More files than one batch of the mover, so that kills also land between batches.
constexpr int FileCount = 150;
constexpr int KillRounds = 12;

// Every file has its own content, so a file found anywhere can be checked to be whole,
// and its own size, so a file under another name still tells which it is.
constexpr std::uintmax_t SmallestSize = 4096;
constexpr std::uintmax_t SizeStep = 4 * 1024;

std::string Content(int index) {
    const std::size_t size = SmallestSize + static_cast<std::size_t>(index) * SizeStep;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(index)) % 26);
    }
    return bytes;
}

std::string Name(int index) {
    return "file " + std::to_string(index) + ".bin";
}

int IndexOfSize(std::uintmax_t size) {
    return static_cast<int>((size - SmallestSize) / SizeStep);
}

class KillDuringMove : public CrossFileSystemFixture {
  protected:
    void SetUp() override {
        CrossFileSystemFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        from = memory / "from";
        to = disk / "to";
        fs::create_directory(from);
        fs::create_directory(to);
        for (int i = 0; i < FileCount; ++i) {
            contents.push_back(Content(i));
        }
    }

    // Every file back in the source only; partial files and journals of killed runs stay
    // behind. A run killed while it removed a source left that file under a name of its
    // own: the file itself, which gets its name back, as the next run would give it.
    // Written anew instead, it would keep that run's journal waiting for the name, and
    // once the name was free, the old file would come back beside its newer copy.
    void PutBackInSource() {
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.path().filename().string().starts_with(".tavrel-removing-")) {
                fs::rename(entry.path(), from / Name(IndexOfSize(entry.file_size())));
            }
        }
        for (int i = 0; i < FileCount; ++i) {
            fs::remove(to / Name(i));
            WriteFile(from / Name(i), contents[i]);
        }
    }

    // A whole file in the source, the target or both; never in neither, never cut short.
    void ExpectEveryFileWholeSomewhere() {
        for (int i = 0; i < FileCount; ++i) {
            SCOPED_TRACE(Name(i));
            const bool inSource = fs::exists(from / Name(i));
            const bool inTarget = fs::exists(to / Name(i));
            ASSERT_TRUE(inSource || inTarget);
            if (inSource) {
                ASSERT_EQ(ReadFile(from / Name(i)), contents[i]);
            }
            if (inTarget) {
                ASSERT_EQ(ReadFile(to / Name(i)), contents[i]);
            }
        }
    }

    void ExpectEveryFileInTargetOnly() {
        for (int i = 0; i < FileCount; ++i) {
            SCOPED_TRACE(Name(i));
            ASSERT_FALSE(fs::exists(from / Name(i)));
            ASSERT_EQ(ReadFile(to / Name(i)), contents[i]);
        }
        EXPECT_FALSE(HasLeftovers(to));
        EXPECT_FALSE(HasJournals());
    }

    fs::path from;
    fs::path to;
    std::vector<std::string> contents;
};

TEST_F(KillDuringMove, EveryFileStaysWholeSomewhere) {
    const std::string parameters = MoveParameters(from.string(), "*.bin", to.string());
    PutBackInSource();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RunInterpreter(parameters).exitCode, 0);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);

    // Kills land anywhere in a run of that length: copying, flushing, renaming, removing.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> killAfter(0, runTime.count());
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int round = 0; round < KillRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PutBackInSource();
        const pid_t pid = StartInterpreter(parameters, devNull);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfter(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ExpectEveryFileWholeSomewhere();
    }
    close(devNull);

    // A run left alone finishes the work, the moves the killed runs left half done
    // included, and clears what they left behind.
    // The last kill may have come after that run was done: then nothing is left to move.
    const InterpreterResult last = RunInterpreter(parameters);
    EXPECT_EQ(last.output.find(": "), std::string::npos) << "a file stayed: " << last.output;
    ExpectEveryFileInTargetOnly();
}

// Killed after some copies got their names in the target but before their sources were
// removed, the run leaves those files in both folders, and the one it was removing put
// aside under a name of its own. The next run finishes that move instead of reporting
// each of them as already in the target, for ever, and leaves nothing of its own behind.
TEST_F(KillDuringMove, TheNextRunFinishesWhatAKillLeftInBothFolders) {
    const std::string strace = "/usr/bin/strace";
    if (access(strace.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
    }
    const std::string parameters = MoveParameters(from.string(), "*.bin", to.string());
    // The sources of the first batch are removed one by one after its copies were put in
    // place: the first removal, one in the middle of the batch, and the first of a later one.
    for (const int removal : {1, 30, 70}) {
        SCOPED_TRACE("killed at source removal " + std::to_string(removal));
        PutBackInSource();
        const std::string inject = "inject=unlinkat:signal=KILL:when=" + std::to_string(removal);
        const pid_t pid =
            SpawnProgram({strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=unlinkat", "-e",
                          inject, InterpreterPath(), parameters});
        ASSERT_GT(pid, 0);
        waitpid(pid, nullptr, 0);
        ExpectEveryFileWholeSomewhere();
        int inBoth = 0;
        for (int i = 0; i < FileCount; ++i) {
            inBoth += fs::exists(from / Name(i)) && fs::exists(to / Name(i));
        }
        const auto inSource = std::distance(fs::directory_iterator(from), {});
        ASSERT_GT(inBoth, 0) << "the kill came too late to leave files in both folders";

        const InterpreterResult next = RunInterpreter(parameters);

        // The next run tells what the killed one moved too, so that no move is missing
        // from the history.
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(next.output, std::to_string(FileCount) + " file(s) moved.\n")
            << inSource << " were left in the source";
        ExpectEveryFileInTargetOnly();
        EXPECT_FALSE(HasLeftovers(from));
        EXPECT_FALSE(HasLeftovers(to));
        EXPECT_FALSE(HasJournals());
    }
}

// How many times a run of the mover with `parameters` calls `call` before its first call of
// `before`, traced once.
int CallsBefore(const std::string& parameters, const std::string& call, const std::string& before,
                const fs::path& scratch) {
    const fs::path trace = scratch / "calls.trace";
    const pid_t pid = SpawnProgram({Strace, "-f", "-qq", "-o", trace.string(), "-e",
                                    "trace=" + call + "," + before, InterpreterPath(), parameters});
    waitpid(pid, nullptr, 0);
    int calls = 0;
    std::ifstream lines(trace);
    for (std::string line;
         std::getline(lines, line) && line.find(before + "(") == std::string::npos;) {
        calls += line.find(call + "(") != std::string::npos;
    }
    fs::remove(trace);
    return calls;
}

// A run killed part of the way never gets to report what it moved; the next run of the task
// reports those moves beside its own, each once, with how the file looks in the target, so
// that the history names every move and Move back can reach it. On one disk, where nothing
// is left half done, also when the kill comes between a rename and its record (as the moved
// file's look is read), and across two.
TEST_F(KillDuringMove, TheNextRunTellsWhatAKilledOneMoved) {
    if (!HeldMover::Possible()) {
        GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
    }
    const fs::path oneDisk = memory / "to";
    fs::create_directory(oneDisk);
    PutBackInSource();
    const int looksBeforeMoves =
        CallsBefore(MoveParameters(from.string(), "*.bin", oneDisk.string()), "newfstatat",
                    "renameat2", memory);
    const struct {
        const char* what;
        fs::path target;
        std::string kill;
    } cases[] = {
        {"one disk", oneDisk, "renameat2:signal=KILL:when=40"},
        {"one disk, just after a rename", oneDisk,
         "newfstatat:signal=KILL:when=" + std::to_string(looksBeforeMoves + 40)},
        {"across disks", to, "unlinkat:signal=KILL:when=70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutBackInSource();
        for (int i = 0; i < FileCount; ++i) {
            fs::remove(c.target / Name(i));
        }
        const std::string parameters = MoveParameters(from.string(), "*.bin", c.target.string());
        RunInjected(parameters, {c.kill});
        int left = 0;
        for (int i = 0; i < FileCount; ++i) {
            left += fs::exists(from / Name(i));
        }
        ASSERT_GT(left, 0) << "the kill came too late";
        ASSERT_LT(left, FileCount) << "the kill came too soon";

        const MoveOutcome next = ReadMoveReport(RunInterpreter(parameters, {"--report"}).output);

        std::set<std::string> moved(next.moved.begin(), next.moved.end());
        EXPECT_EQ(moved.size(), next.moved.size()) << "a move told twice";
        EXPECT_EQ(moved.size(), static_cast<std::size_t>(FileCount));
        EXPECT_TRUE(next.notMoved.empty());
        for (int i = 0; i < FileCount; ++i) {
            SCOPED_TRACE(Name(i));
            struct stat now {};
            ASSERT_EQ(stat((c.target / Name(i)).c_str(), &now), 0);
            const auto stamp = next.stamps.find(Name(i));
            ASSERT_NE(stamp, next.stamps.end());
            ASSERT_TRUE(stamp->second.identity);
            EXPECT_EQ(stamp->second.identity->inode, now.st_ino);
            EXPECT_EQ(stamp->second.size, now.st_size);
        }
    }
}

// A run killed while it removed a source leaves that file put aside. When its name is
// taken again before the next run (its copy deleted in the target, a new file of that name
// in the source), the next run moves the new file and keeps the old one, and the journal
// that names it, until the name is free, and it says under which name the old one waits;
// the run after gives the old file its name back.
// At no point is either file lost, also where the new file's copy in the target is given
// the number the deleted copy had, as ext4 does: it is not the copy the journal names.
TEST_F(KillDuringMove, AFilePutAsideWaitsForItsNameAndIsNeverLost) {
    const std::string strace = "/usr/bin/strace";
    if (access(strace.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
    }
    const std::string parameters = MoveParameters(from.string(), "*.bin", to.string());
    PutBackInSource();
    const pid_t pid =
        SpawnProgram({strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=unlinkat", "-e",
                      "inject=unlinkat:signal=KILL:when=1", InterpreterPath(), parameters});
    ASSERT_GT(pid, 0);
    waitpid(pid, nullptr, 0);
    int putAside = -1;
    for (int i = 0; i < FileCount; ++i) {
        if (!fs::exists(from / Name(i))) {
            ASSERT_EQ(putAside, -1) << "more than one source gone";
            putAside = i;
        }
    }
    ASSERT_NE(putAside, -1) << "the kill came before any source was put aside";
    const fs::path source = from / Name(putAside);
    const fs::path copy = to / Name(putAside);
    const std::string newer = "a newer file under the same name";
    fs::remove(copy);
    WriteFile(source, newer);

    const InterpreterResult first = RunInterpreter(parameters);

    const std::string_view waiting = PutAsideReasonForm.substr(0, PutAsideReasonForm.find("%1"));
    EXPECT_NE(first.output.find(Name(putAside) + ": " + std::string(waiting) + ".tavrel-removing-"),
              std::string::npos)
        << "the old file is told, and where to find it: " << first.output;
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFile(copy), newer);
    EXPECT_TRUE(HasLeftovers(from)) << "the old file, still put aside";
    EXPECT_TRUE(HasJournals()) << "the journal that names it";

    const InterpreterResult second = RunInterpreter(parameters);

    EXPECT_EQ(ReadFile(source), contents[putAside]) << second.output;
    EXPECT_EQ(ReadFile(copy), newer);
    EXPECT_FALSE(HasLeftovers(from));
    EXPECT_FALSE(HasLeftovers(to));
    EXPECT_FALSE(HasJournals());
}

}  // namespace
}  // namespace tavrel::testing
