/*
 * These tests run the mover as a program of its own between a folder in memory and one on disk,
 * where a move has to copy the file and then remove the source. Each test prepares the source and
 * target first, runs the mover to its end, and then judges it by its printed output and by what is
 * left in both folders. The fixture skips them where the two folders share a file system, since a
 * plain rename would then do.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CrossFileSystemFixture.h"
#include "HeldMover.h"
#include "InterpreterRun.h"
#include "MoveReasons.h"
#include "NoiseContent.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

using MoveAcrossFileSystems = CrossFileSystemFixture;

// Runs the same move in both directions, because each file system is once the reader's side and
// once the writer's. The pattern "*.bin" must take the empty file along and leave kept.txt behind.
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
    // 3 MiB and 17 bytes, 3145745 in all, so the file does not end on a block boundary and a copy
    // working in whole blocks has to handle a short tail.
    const std::string big = NoiseContent(3 * 1024 * 1024 + 17, 7);
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        fs::create_directory(d.from);
        fs::create_directory(d.to);
        WriteFile(d.from / "big.bin", big);
        WriteFile(d.from / "empty.bin", "");
        WriteFile(d.from / "kept.txt", "kept");
        chmod((d.from / "big.bin").c_str(), 0640);
        // The first entry is the access time, the second the modification time. They are set after
        // the content is written, since writing would set the modification time to now.
        const struct timespec old[2] = {{1000000000, 5}, {1200000000, 123456789}};
        utimensat(AT_FDCWD, (d.from / "big.bin").c_str(), old, 0);

        const InterpreterResult result =
            RunInterpreter(MoveParameters(d.from.string(), "*.bin", d.to.string()));

        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, "2 file(s) moved.\n");
        EXPECT_EQ(ReadFile(d.to / "big.bin"), big);
        EXPECT_EQ(ReadFile(d.to / "empty.bin"), "");
        struct stat moved {};
        ASSERT_EQ(stat((d.to / "big.bin").c_str(), &moved), 0);
        // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
        EXPECT_EQ(moved.st_mode & 07777, 0640u);
        EXPECT_EQ(moved.st_mtim.tv_sec, 1200000000);
        // The odd nanoseconds show that the time was carried over in full and not cut to whole
        // seconds.
        EXPECT_EQ(moved.st_mtim.tv_nsec, 123456789);
        EXPECT_FALSE(fs::exists(d.from / "big.bin"));
        EXPECT_TRUE(fs::exists(d.from / "kept.txt"));
        EXPECT_FALSE(HasLeftovers(d.to));
        EXPECT_FALSE(HasJournals()) << "a run that ended keeps no record of its moves";
    }
}

// A sparse file (a disk image, a download written out of order) arrives as sparse as it
// was, and the user's extended attributes come along, as they do with `mv`.
TEST_F(MoveAcrossFileSystems, KeepsHolesAndTheUsersAttributes) {
    const fs::path from = memory / "from";
    const fs::path to = disk / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    const fs::path image = from / "disk.img";
    // 64 MiB, or 67108864 bytes, of which only 10 are written: 4 at the start and 6 at 33554432.
    constexpr off_t Size = off_t{64} << 20;
    {
        const UniqueFd fd(open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_EQ(pwrite(fd.get(), "head", 4, 0), 4);
        ASSERT_EQ(pwrite(fd.get(), "middle", 6, Size / 2), 6);
        // Extends the file from the end of "middle" to its full size without writing, so that it
        // also ends in a hole.
        ASSERT_EQ(ftruncate(fd.get(), Size), 0);
    }
    // Not every file system takes user attributes, so the result decides whether they are checked
    // below. The length 8 is that of "camera 2" without its closing zero.
    const bool attributes = setxattr(image.c_str(), "user.origin", "camera 2", 8, 0) == 0;

    const InterpreterResult result =
        RunInterpreter(MoveParameters(from.string(), "*.img", to.string()));

    ASSERT_EQ(result.output, "1 file(s) moved.\n");
    struct stat moved {};
    ASSERT_EQ(stat((to / "disk.img").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_size, Size);
    // st_blocks counts units of 512 bytes. A copy with its holes kept needs a few blocks, one with
    // them filled would take about 64 MiB, so a limit of 1 MiB tells them apart with room to
    // spare.
    EXPECT_LT(moved.st_blocks * 512, off_t{1} << 20) << "the holes were filled in";
    const UniqueFd copy(open((to / "disk.img").c_str(), O_RDONLY | O_CLOEXEC));
    char head[4] = {}, middle[6] = {};
    EXPECT_EQ(pread(copy.get(), head, sizeof head, 0), 4);
    EXPECT_EQ(pread(copy.get(), middle, sizeof middle, Size / 2), 6);
    EXPECT_EQ(std::string(head, 4), "head");
    EXPECT_EQ(std::string(middle, 6), "middle");
    if (attributes) {
        // Zeroed and longer than the 8 bytes stored, so the text read back ends in a zero, as
        // EXPECT_STREQ needs.
        char origin[16] = {};
        EXPECT_EQ(getxattr((to / "disk.img").c_str(), "user.origin", origin, sizeof origin), 8);
        EXPECT_STREQ(origin, "camera 2");
    }
}

// A file system that will not copy inside the kernel answers "0 bytes" at once (some FUSE and
// network ones do): the file is copied the plain way. A source that ends before its size
// (its data short of what its size says) is never made up with zeros: it stays, and no
// copy is left.
TEST_F(MoveAcrossFileSystems, CountsEveryByteAndKeepsASourceThatEndsEarly) {
    if (!HeldMover::Possible()) {
        GTEST_SKIP() << "strace is needed to make the system's copy calls come up short";
    }
    const fs::path from = memory / "from";
    const fs::path to = disk / "to";
    const std::string content = NoiseContent(300 * 1024 + 5, 3);
    // In the first case only the kernel's copy call returns 0, so ordinary reads can still deliver
    // all 307205 bytes. In the second those reads return 0 as well, which looks like the end of
    // the file at byte 0 while its size still says 307205.
    const struct {
        const char* what;
        std::vector<std::string> inject;
        bool moves;
    } cases[] = {
        {"no copy inside the kernel", {"copy_file_range:retval=0"}, true},
        {"a source whose data ends at once",
         {"copy_file_range:retval=0", "pread64:retval=0"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directory(from);
        fs::create_directory(to);
        WriteFile(from / "clip.mp4", content);

        // Only the calls on the file itself: the program's loader reads its libraries too.
        std::vector<std::string> command = {
            Strace, "-f", "-qq", "-o", "/dev/null", "-P", (from / "clip.mp4").string()};
        // These options must come before the program's path, because strace takes everything from
        // there on as the command to run.
        for (const std::string& call : c.inject) {
            command.insert(command.end(), {"-e", "inject=" + call});
        }
        command.insert(command.end(),
                       {InterpreterPath(), MoveParameters(from.string(), "*.mp4", to.string())});
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t pid = SpawnProgram(command, output[1]);
        // The write end held here has to go before the output is read: a pipe reports its end only
        // when no writer is left, so reading to the end would otherwise wait forever.
        close(output[1]);
        const InterpreterResult result = CollectOutput(pid, output[0]);

        if (c.moves) {
            EXPECT_EQ(result.output, "1 file(s) moved.\n");
            // Compared inside EXPECT_TRUE so that a failure prints the short message and not 300
            // KiB of noise.
            EXPECT_TRUE(ReadFile(to / "clip.mp4") == content) << "the copy is not whole";
            EXPECT_FALSE(fs::exists(from / "clip.mp4"));
        } else {
            EXPECT_NE(result.output.find(std::string(IncompleteCopyReason)), std::string::npos)
                << result.output;
            EXPECT_TRUE(ReadFile(from / "clip.mp4") == content) << "the source is not whole";
            EXPECT_FALSE(fs::exists(to / "clip.mp4"));
        }
        EXPECT_FALSE(HasLeftovers(to));
        // Both folders go, so that the next case starts without files from this one.
        fs::remove_all(from);
        fs::remove_all(to);
    }
}

// The name is taken before the run starts. The mover must report the file and exit with 1, and
// neither the new nor the old content may be lost.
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
    EXPECT_FALSE(HasLeftovers(disk.path()));
}

TEST_F(MoveAcrossFileSystems, RemovesPartialFilesOfKilledRunsButNotOfRunningOnes) {
    fs::create_directory(memory / "from");
    WriteFile(memory / "from" / "clip.mp4", "clip");
    WriteFile(disk / ".tavrel-partial-4242-0", "left by a killed run");
    WriteFile(disk / ".tavrel-partial-4243-0", "being written right now");
    // The lock is what marks a partial file as in use. An flock belongs to the open file, so it
    // holds for as long as this descriptor stays open, which must be until the mover has ended.
    const UniqueFd running(open((disk / ".tavrel-partial-4243-0").c_str(), O_RDONLY));
    ASSERT_EQ(flock(running.get(), LOCK_EX), 0);

    const InterpreterResult result =
        RunInterpreter(MoveParameters((memory / "from").string(), "*", disk.path().string()));

    EXPECT_EQ(result.output, "1 file(s) moved.\n");
    // Both names have the same form and only the lock differs, so the number in a name cannot be
    // what decides.
    EXPECT_FALSE(fs::exists(disk / ".tavrel-partial-4242-0"));
    EXPECT_TRUE(fs::exists(disk / ".tavrel-partial-4243-0"));
}

// Run as root, a copy would belong to root: a user's 0640 file would no longer be
// readable by that user. Owner and group travel with the file, as they do with mv.
TEST_F(MoveAcrossFileSystems, KeepsOwnerAndGroupWhenRunAsRoot) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make files of other users to move";
    }
    fs::create_directory(memory / "from");
    const fs::path file = memory / "from" / "private.txt";
    WriteFile(file, "private");
    // Plain numbers do, since chown needs no account for them. Two different ids also show up an
    // owner and group that were swapped.
    ASSERT_EQ(chown(file.c_str(), 4321, 8765), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);

    const InterpreterResult result =
        RunInterpreter(MoveParameters((memory / "from").string(), "*", disk.path().string()));

    EXPECT_EQ(result.output, "1 file(s) moved.\n");
    struct stat moved {};
    ASSERT_EQ(stat((disk / "private.txt").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_uid, 4321u);
    EXPECT_EQ(moved.st_gid, 8765u);
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace tavrel::testing
