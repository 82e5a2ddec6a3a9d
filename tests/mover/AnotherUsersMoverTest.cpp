#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "HeldMover.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "TwoUsersFixture.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

// Another user's mover, which may move this user's files (their folders let it) but may
// not take a lease on them, with a clock of its own to tell how long ago a file changed.
class AnotherUsersMover : public TwoUsersFixture {
  protected:
    void SetUp() override {
        TwoUsersFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const fs::path& folder : {from, to}) {
            fs::create_directory(folder);
            chmod(folder.c_str(), 0777);
        }
    }

    std::vector<std::string> Mover(const fs::path& source, const fs::path& target,
                                   const std::string& option = {}) const {
        std::vector<std::string> command = {interpreter};
        if (!option.empty()) {
            command.push_back(option);
        }
        command.push_back(MoveParameters(source.string(), "*.txt", target.string()));
        return command;
    }

    const fs::path from = disk / "from";
    const fs::path to = disk / "to";
};

// Where no lease can be had, a file that changed in the last 10 seconds may still be
// written and waits for a later pass, and moves once it was left alone that long, even
// when its modification time was set to a time still to come.
TEST_F(AnotherUsersMover, AFileChangedMomentsAgoWaitsForALaterPass) {
    WriteFile(from / "fresh.txt", "fresh");
    WriteFile(from / "dated ahead.txt", "dated ahead");
    const struct timespec nextYear[2] = {{time(nullptr) + 365 * 86400, 0},
                                         {time(nullptr) + 365 * 86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (from / "dated ahead.txt").c_str(), nextYear, 0), 0);

    const InterpreterResult now = RunAs(Nobody, Mover(from, to));
    const InterpreterResult later = RunAs(Nobody, Later(60, Mover(from, to)));

    EXPECT_EQ(now.exitCode, 1) << now.output;
    EXPECT_NE(now.output.find("fresh.txt: changed in the last 10 seconds"), std::string::npos)
        << now.output;
    EXPECT_EQ(later.output, "2 file(s) moved.\n");
    EXPECT_EQ(ReadFile(to / "fresh.txt"), "fresh");
    EXPECT_EQ(ReadFile(to / "dated ahead.txt"), "dated ahead");
}

// Across disks, without a lease, the source is removed only when nothing changed it
// while it was copied: a write that keeps its size and puts its modification time back
// still shows in its change time, and the changed file stays.
TEST_F(AnotherUsersMover, AChangeThatHidesItsTimeIsSeenAcrossDisks) {
    if (!HeldMover::Possible()) {
        GTEST_SKIP() << "strace is needed to hold the mover at a chosen system call";
    }
    const fs::path source = memory / "from";
    fs::create_directory(source);
    chmod(source.c_str(), 0777);
    const fs::path file = source / "notes.txt";
    WriteFile(file, "first draft");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    // Held where the copy is flushed, after it was made and before the source goes.
    HeldMover mover(Later(60, Mover(source, to)), {"syncfs:delay_enter=2000000"}, "nobody");
    ASSERT_TRUE(mover.WaitUntilHeldIn({SYS_syncfs}, to));
    WriteFile(file, "final draft");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    mover.Wait();

    EXPECT_EQ(ReadFile(file), "final draft");
    EXPECT_FALSE(fs::exists(to / "notes.txt"));
    EXPECT_FALSE(HasLeftovers(to));
}

// Across disks the source is removed once its copy is in place. A user who may read a file
// but not remove it (a folder that is not theirs, or another user's file in a folder with
// the sticky bit) would leave it in both folders at every pass: it is not copied at all.
TEST_F(AnotherUsersMover, AFileItMayNotRemoveIsNotCopied) {
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t fileOwner;
    } cases[] = {
        {"a folder it may not write", 0755, Nobody},
        {"another user's file in a sticky folder", 01777, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = memory / "from";
        fs::create_directory(source);
        chmod(source.c_str(), c.folderMode);
        WriteFile(source / "clip.txt", "clip");
        ASSERT_EQ(chown((source / "clip.txt").c_str(), c.fileOwner, c.fileOwner), 0);

        const InterpreterResult result = RunAs(Nobody, Later(60, Mover(source, to)));

        EXPECT_NE(result.output.find("clip.txt: the source folder does not let it be removed"),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(ReadFile(source / "clip.txt"), "clip");
        EXPECT_FALSE(fs::exists(to / "clip.txt"));
        EXPECT_FALSE(HasLeftovers(to));
        fs::remove_all(source);
    }
}

// What this user may not do shows in the preview exactly as in the move that follows.
TEST_F(AnotherUsersMover, PreviewForeseesWhatTheMoveCannotDo) {
    const fs::path locked = disk / "locked";
    fs::create_directory(locked);
    chmod(locked.c_str(), 0555);
    const fs::path acrossFrom = memory / "from";
    fs::create_directory(acrossFrom);
    const struct {
        const char* what;
        fs::path from;
        fs::path to;
    } cases[] = {
        {"a target folder it may not write", from, locked},
        {"across disks, a source folder it may not remove from", acrossFrom, to},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.from / "clip.txt", "clip");
        ASSERT_EQ(chown((c.from / "clip.txt").c_str(), Nobody, Nobody), 0);

        const MoveOutcome foreseen =
            ReadMoveReport(RunAs(Nobody, Later(60, Mover(c.from, c.to, "--preview"))).output);
        const MoveOutcome done =
            ReadMoveReport(RunAs(Nobody, Later(60, Mover(c.from, c.to, "--report"))).output);

        EXPECT_TRUE(foreseen.moved.empty());
        EXPECT_TRUE(done.moved.empty());
        ASSERT_EQ(foreseen.notMoved.size(), 1u);
        ASSERT_EQ(done.notMoved.size(), 1u);
        EXPECT_EQ(foreseen.notMoved[0].reason, done.notMoved[0].reason);
        EXPECT_EQ(ReadFile(c.from / "clip.txt"), "clip");
    }
}

}  // namespace
}  // namespace tavrel::testing
