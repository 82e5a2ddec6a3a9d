/*
 * Moves files between the fixture's two folders, memory and disk, and checks that a file either
 * arrives whole or stays where it was. The first three tests hand their parameters to
 * RunInterpreter and judge its result and what then lies in the folders. The last calls
 * MoveMatchingFiles directly while a thread of its own appends to the source file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "CrossFileSystemFixture.h"
#include "InterpreterRun.h"
#include "MoveFiles.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

// The same size and seed give the same bytes, so a copy can be compared with the original. Bits 16
// to 23 of the state become the byte, since the lowest bits of such a generator repeat after a few
// steps. Seed 7 makes the state 3429651764 and the first byte 108. The unsigned arithmetic may
// wrap.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

using MoveAcrossFileSystems = CrossFileSystemFixture;

TEST_F(MoveAcrossFileSystems, MovesWholeFilesWithTheirPermissionsAndTimesBothWays) {
    struct Direction {
        const char* name;
        fs::path from;
        fs::path to;
    };
    const Direction directions[] = {
        {"memory to disk", memory / "from", disk / "to"},
        {"disk to memory", disk / "from", memory / "to"},
    };
    // 3145745 bytes: the 17 extra leave a short last piece for a copy that works in power-of-two
    // blocks.
    const std::string big = Pattern(3 * 1024 * 1024 + 17, 7);
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        fs::create_directory(d.from);
        fs::create_directory(d.to);
        WriteFile(d.from / "big.bin", big);
        WriteFile(d.from / "empty.bin", "");
        WriteFile(d.from / "kept.txt", "kept");
        // The link matches *.bin but the file it names does not, so it dangles once moved. That is
        // why the checks below read the link itself instead of following it.
        fs::create_symlink("kept.txt", d.from / "link.bin");
        chmod((d.from / "big.bin").c_str(), 0640);
        // Access time first, then modification time, set after the writing that would change them.
        // The nine-digit nanoseconds show up a copy that rounds to microseconds.
        const struct timespec old[2] = {{1000000000, 5}, {1200000000, 123456789}};
        utimensat(AT_FDCWD, (d.from / "big.bin").c_str(), old, 0);

        const InterpreterResult result =
            RunInterpreter(MoveParameters(d.from.string(), "*.bin", d.to.string()));

        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "3 file(s) moved.\n");
        EXPECT_EQ(ReadFile(d.to / "big.bin"), big);
        EXPECT_EQ(ReadFile(d.to / "empty.bin"), "");
        EXPECT_EQ(fs::read_symlink(d.to / "link.bin"), "kept.txt");
        struct stat moved {};
        ASSERT_EQ(stat((d.to / "big.bin").c_str(), &moved), 0);
        EXPECT_EQ(moved.st_mode & 07777, 0640u);
        EXPECT_EQ(moved.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(moved.st_mtim.tv_nsec, 123456789);
        EXPECT_FALSE(fs::exists(d.from / "big.bin"));
        EXPECT_FALSE(fs::is_symlink(d.from / "link.bin"));
        EXPECT_TRUE(fs::exists(d.from / "kept.txt"));
        EXPECT_FALSE(HasPartialFiles(d.to));
    }
}

TEST_F(MoveAcrossFileSystems, KeepsAFileWhoseNameIsTakenInTheTarget) {
    fs::create_directory(memory / "from");
    WriteFile(memory / "from" / "clip.mp4", "new");
    WriteFile(disk / "clip.mp4", "old");

    const InterpreterResult result =
        RunInterpreter(MoveParameters((memory / "from").string(), "*", disk.path().string()));

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("already in the target folder"), std::string::npos);
    EXPECT_EQ(ReadFile(memory / "from" / "clip.mp4"), "new");
    EXPECT_EQ(ReadFile(disk / "clip.mp4"), "old");
    EXPECT_FALSE(HasPartialFiles(disk.path()));
}

TEST_F(MoveAcrossFileSystems, RemovesPartialFilesOfKilledRunsButNotOfRunningOnes) {
    fs::create_directory(memory / "from");
    WriteFile(memory / "from" / "clip.mp4", "clip");
    WriteFile(disk / ".tavrel-partial-4242-0", "left by a killed run");
    WriteFile(disk / ".tavrel-partial-4243-0", "being written right now");
    // A flock lasts only while its open file is held, so this descriptor has to outlive the run.
    // The lock is what tells the two leftovers apart, as their names have the same form.
    const UniqueFd running(open((disk / ".tavrel-partial-4243-0").c_str(), O_RDONLY));
    ASSERT_EQ(flock(running.get(), LOCK_EX), 0);

    const InterpreterResult result =
        RunInterpreter(MoveParameters((memory / "from").string(), "*", disk.path().string()));

    EXPECT_EQ(result.output, "1 file(s) moved.\n");
    EXPECT_FALSE(fs::exists(disk / ".tavrel-partial-4242-0"));
    EXPECT_TRUE(fs::exists(disk / ".tavrel-partial-4243-0"));
}

TEST_F(MoveAcrossFileSystems, KeepsAFileThatGrowsWhileItIsCopied) {
    const fs::path log = memory / "recording.log";
    WriteFile(log, Pattern(32 * 1024 * 1024, 3));
    const auto sizeBefore = fs::file_size(log);
    std::atomic<bool> moveDone = false;
    std::thread writer([&] {
        std::ofstream out(log, std::ios::binary | std::ios::app);
        while (!moveDone) {
            out << 'x' << std::flush;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    const MoveOutcome outcome = MoveMatchingFiles({memory.string(), "*.log", disk.path().string()});
    // Without this the join would wait forever. The checks come after the join because a failed
    // ASSERT returns at once, and destroying a thread not yet joined ends the whole program.
    moveDone = true;
    writer.join();

    EXPECT_EQ(outcome.moved, 0u);
    ASSERT_EQ(outcome.notMoved.size(), 1u);
    EXPECT_NE(outcome.notMoved[0].reason.find("changed while it was copied"), std::string::npos)
        << outcome.notMoved[0].reason;
    EXPECT_GT(fs::file_size(log), sizeBefore);
    EXPECT_FALSE(fs::exists(disk / "recording.log"));
    EXPECT_FALSE(HasPartialFiles(disk.path()));
}

}  // namespace
}  // namespace tavrel::testing
