#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "HeldMover.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "TwoUsersFixture.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t User = 4321;

// A drop folder that everybody may write in (mode 1777) on one disk, owned by the user
// whose task moves its files to a folder of theirs on another disk: whatever another user
// puts there is moved by the user's mover, as the user.
class SharedFolders : public TwoUsersFixture {
  protected:
    void SetUp() override {
        TwoUsersFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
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
        EXPECT_EQ(back.notMoved[0].reason.key, "ChangedSinceMoved");
        EXPECT_FALSE(fs::exists(home / "photo.jpg"));
        EXPECT_EQ(ReadFile(drop / "photo.jpg"), "FAKED");
        fs::remove(drop / "photo.jpg");
    }
}

// Locks, in a process of its own, every file whose name begins with `.tavrel-` that appears
// in `folder`, as soon as it appears, and keeps them locked until killed: what another user
// can do on a disk that keeps no permissions (a stick or card mounted for everyone), where
// anybody may open any file. Root stands in for that user here, as only root may open the
// mover's files on a disk that keeps permissions.
class LockEveryNewFile {
  public:
    explicit LockEveryNewFile(const fs::path& folder) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            const int watch = inotify_init1(IN_CLOEXEC);
            const bool watching =
                watch >= 0 && inotify_add_watch(watch, folder.c_str(), IN_CREATE) >= 0;
            write(ready[1], watching ? "y" : "n", 1);
            alignas(inotify_event) char events[4096];
            for (ssize_t length = 0; (length = read(watch, events, sizeof events)) > 0;) {
                for (char* at = events; at < events + length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    if (event->len > 0 && std::string_view(event->name).starts_with(".tavrel-")) {
                        const int fd = open((folder / event->name).c_str(), O_RDONLY | O_NONBLOCK);
                        flock(fd, LOCK_EX | LOCK_NB);  // kept open: the lock stays
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            }
            _exit(0);
        }
        char watching = 'n';
        ready_ = read(ready[0], &watching, 1) == 1 && watching == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    LockEveryNewFile(const LockEveryNewFile&) = delete;
    LockEveryNewFile& operator=(const LockEveryNewFile&) = delete;
    ~LockEveryNewFile() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// No lock another user takes on what the mover writes into a shared target folder holds a
// move up. The mover is slowed at each lock it takes itself, so that the other user's lock
// comes first wherever the mover would lock a file it has just made.
TEST_F(SharedFolders, ALockAnotherUserTakesHoldsNoMoveUp) {
    if (access(Strace, X_OK) != 0) {
        GTEST_SKIP() << "strace is needed to slow the mover at its locks";
    }
    Prepare(Nobody, Nobody);
    chmod(target.c_str(), 01777);
    for (int i = 0; i < 3; ++i) {
        Plant(drop / ("clip" + std::to_string(i) + ".mp4"), Nobody, 0644);
    }
    LockEveryNewFile locker(target);
    ASSERT_TRUE(locker.ready());

    const std::vector<std::string> command =
        Injected(Later(60, {interpreter, MoveParameters(drop.string(), "*.mp4", target.string())}),
                 {"flock:delay_enter=200000"}, "nobody");
    ChildProcess mover([&command] {
        const pid_t pid = SpawnProgram(command);
        return pid > 0 && waitpid(pid, nullptr, 0) == pid;
    });

    ASSERT_TRUE(mover.EndsWithin(std::chrono::seconds(30)))
        << "the mover waited for another user's lock";
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fs::exists(target / ("clip" + std::to_string(i) + ".mp4")));
        EXPECT_FALSE(fs::exists(drop / ("clip" + std::to_string(i) + ".mp4")));
    }
}

// A name the mover puts a file aside under while it removes it, found taken, costs one
// more name, never the move: whoever guessed or planted it, the file does not stay in both
// folders. The mover is given "taken" at the rename that puts the source aside (the first
// rename gives the copy its name).
TEST_F(SharedFolders, ATakenNameCostsAnotherNameNeverTheMove) {
    if (access(Strace, X_OK) != 0) {
        GTEST_SKIP() << "strace is needed to find a name taken at the chosen moment";
    }
    for (const uid_t mover : {Root, Nobody}) {
        SCOPED_TRACE(mover == Root ? "root's mover" : "a user's mover");
        Prepare(mover, mover);
        Plant(drop / "clip.mp4", mover, 0644);
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t pid = SpawnProgram(
            Injected(
                Later(60, {interpreter, MoveParameters(drop.string(), "*.mp4", target.string())}),
                {"renameat2:error=EEXIST:when=2"}, mover == Root ? "root" : "nobody"),
            output[1]);
        close(output[1]);
        const InterpreterResult result = CollectOutput(pid, output[0]);

        EXPECT_EQ(result.output, "1 file(s) moved.\n");
        EXPECT_TRUE(fs::exists(target / "clip.mp4"));
        EXPECT_FALSE(fs::exists(drop / "clip.mp4"));
        EXPECT_FALSE(HasLeftovers(drop));
        fs::remove(target / "clip.mp4");
    }
}

}  // namespace
}  // namespace tavrel::testing
