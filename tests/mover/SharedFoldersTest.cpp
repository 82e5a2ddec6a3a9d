#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CrossFileSystemFixture.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Root = 0;
constexpr uid_t User = 4321;
constexpr uid_t Nobody = 65534;

// A drop folder that everybody may write in (mode 1777) on one disk, owned by the user
// whose task moves its files to a folder of theirs on another disk: whatever another user
// puts there is moved by the user's mover, as the user.
class SharedFolders : public CrossFileSystemFixture {
  protected:
    void SetUp() override {
        if (geteuid() != Root) {
            GTEST_SKIP() << "only root can act as two users";
        }
        if (access(FakeTime, X_OK) != 0) {
            GTEST_SKIP() << "faketime is needed to run the mover with a clock ahead";
        }
        CrossFileSystemFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        fs::copy_file(InterpreterPath(), interpreter);
        chmod(disk.path().c_str(), 0755);
        chmod(memory.c_str(), 0755);
        drop = memory / "drop";
        fs::create_directory(drop);
        fs::create_directory(target);
    }

    // The drop folder is `owner`'s, open to all; the target is the mover's.
    void Prepare(uid_t owner, uid_t mover) {
        ASSERT_EQ(chown(drop.c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(drop.c_str(), 01777), 0);
        ASSERT_EQ(chown(target.c_str(), mover, mover), 0);
    }

    void Plant(const fs::path& file, uid_t owner, mode_t mode) {
        WriteFile(file, "#!/bin/sh\necho planted\n");
        ASSERT_EQ(chown(file.c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
    }

    // The mover with a clock ahead: no lease can be had on another user's file, and a file
    // written moments ago would wait.
    InterpreterResult Move(uid_t mover, const std::string& fileType) const {
        return RunAs(mover, Later(60, {interpreter,
                                       MoveParameters(drop.string(), fileType, target.string())}));
    }

    const std::string interpreter = (disk / "tavrel-cmd").string();
    fs::path drop;  // in memory, once the fixture has made that folder
    const fs::path target = disk / "videos";
};

// Set-user-ID and set-group-ID bits travel only with the owner they lend: a program another
// user drops in never becomes one that runs with the rights of the user who moved it.
TEST_F(SharedFolders, AMovedFileGainsNoRightsItsOwnerDidNotGive) {
    const struct {
        const char* what;
        uid_t mover;
        uid_t owner;
        mode_t mode;
        uid_t movedOwner;
        mode_t movedMode;
    } cases[] = {
        {"another user's set-user-ID program, a user's mover", User, Nobody, 06755, User, 0755},
        {"another user's set-group-ID program, a user's mover", User, Nobody, 02755, User, 0755},
        {"the user's own set-user-ID program", User, User, 04755, User, 04755},
        {"another user's program, root's mover, which keeps its owner", Root, Nobody, 06755, Nobody,
         06755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.mover, c.mover);
        Plant(drop / "clip.mp4", c.owner, c.mode);

        const InterpreterResult result = Move(c.mover, "*.mp4");

        EXPECT_EQ(result.output, "1 file(s) moved.\n");
        struct stat moved {};
        ASSERT_EQ(stat((target / "clip.mp4").c_str(), &moved), 0);
        EXPECT_EQ(moved.st_uid, c.movedOwner);
        EXPECT_EQ(moved.st_mode & 07777, c.movedMode);
        EXPECT_FALSE(fs::exists(drop / "clip.mp4"));
        fs::remove(target / "clip.mp4");
    }
}

// Moving back takes only the very file the move left: another user who puts a file of the
// same size and modification time under its name once it has gone (an owner may set both)
// does not get it into the private folder it came from, on one disk or across two.
TEST_F(SharedFolders, MovingBackNeverBringsInAnotherUsersFile) {
    const fs::path sameDisk = memory / "private";
    const fs::path otherDisk = disk / "private";
    for (const fs::path& home : {sameDisk, otherDisk}) {
        SCOPED_TRACE(home.string());
        Prepare(Root, Root);
        fs::create_directory(home);
        chmod(home.c_str(), 0700);
        WriteFile(home / "photo.jpg", "PHOTO");
        const MoveOutcome moved =
            ReadMoveReport(RunAs(Root, {interpreter, "--report",
                                        MoveParameters(home.string(), "*.jpg", drop.string())})
                               .output);
        ASSERT_EQ(moved.moved, std::vector<std::string>{"photo.jpg"});
        struct stat left {};
        ASSERT_EQ(stat((drop / "photo.jpg").c_str(), &left), 0);
        fs::remove(drop / "photo.jpg");
        WriteFile(drop / "photo.jpg", "FAKED");
        ASSERT_EQ(chown((drop / "photo.jpg").c_str(), Nobody, Nobody), 0);
        const struct timespec times[2] = {left.st_atim, left.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, (drop / "photo.jpg").c_str(), times, 0), 0);

        const MoveOutcome back =
            ReadMoveReport(RunAs(Root, {interpreter, "--report", "--if-unchanged",
                                        FileStampText(moved.stamps.at("photo.jpg")),
                                        MoveParameters(drop.string(), "photo.jpg", home.string())})
                               .output);

        EXPECT_TRUE(back.moved.empty());
        ASSERT_EQ(back.notMoved.size(), 1u);
        EXPECT_EQ(back.notMoved[0].key.key, "ChangedSinceMoved");
        EXPECT_FALSE(fs::exists(home / "photo.jpg"));
        EXPECT_EQ(ReadFile(drop / "photo.jpg"), "FAKED");
        fs::remove(drop / "photo.jpg");
    }
}

}  // namespace
}  // namespace tavrel::testing
