#include "FolderClaim.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "TemporaryFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "AnotherUsersLock.h"
#include "ChildProcess.h"
#include "ReadOnlyFolder.h"
#endif

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using Outcome = FolderClaim::Outcome;

// A later start in `folder`, as another process makes it: on a thread of its own, while
// this thread goes on answering as the first copy's event loop does.
Outcome LaterStart(const fs::path& folder, bool askToShow) {
    std::atomic<bool> done = false;
    Outcome outcome = Outcome::Claimed;
    std::thread later([&] {
        FolderClaim claim(folder);
        outcome = claim.Claim(askToShow);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    later.join();
    return outcome;
}

class FolderClaimTest : public ::testing::Test {
  protected:
    testing::TemporaryFolder folder_;
    int shown_ = 0;
    bool onScreen_ = true;
    std::optional<FolderClaim> first_;

    void ClaimFirst() {
        first_.emplace(folder_.path());
        ASSERT_EQ(first_->Claim(true), Outcome::Claimed);
        first_->ShowWith([this] {
            ++shown_;
            return onScreen_;
        });
    }
};

// A later start asks the first copy for its window, and ends; one without a screen of its
// own only learns that the folder is served.
TEST_F(FolderClaimTest, ALaterStartInTheFolderLeavesItToTheFirst) {
    ClaimFirst();
    if (!FolderMessenger::CarriesRequests()) {
        EXPECT_EQ(LaterStart(folder_.path(), true), Outcome::ServedElsewhere);
        GTEST_SKIP() << "no local sockets in this build: a later start cannot ask for the window";
    }
    EXPECT_EQ(LaterStart(folder_.path(), true), Outcome::ShownElsewhere);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(LaterStart(folder_.path(), false), Outcome::ServedElsewhere);
    EXPECT_EQ(shown_, 1) << "a start without a screen brings no window to the front";
    onScreen_ = false;  // the first runs without windows, as the service does
    EXPECT_EQ(LaterStart(folder_.path(), true), Outcome::ServedElsewhere);
    EXPECT_TRUE(fs::exists(folder_ / InstanceLockFileName));
}

TEST_F(FolderClaimTest, EachFolderIsClaimedOnItsOwnAndAnEndedFirstIsNoObstacle) {
    ClaimFirst();
    testing::TemporaryFolder other;
    EXPECT_EQ(LaterStart(other.path(), true), Outcome::Claimed);
    first_.reset();
    EXPECT_EQ(LaterStart(folder_.path(), true), Outcome::Claimed);
}

// A lock held by a process that does not answer (a copy of the user's that hangs, or runs
// on another machine over a network folder) still serves the folder: the later start waits
// a bounded while, and ends.
TEST_F(FolderClaimTest, AHeldLockWithoutAnAnswerStillServesTheFolder) {
    InstanceLock held(folder_ / InstanceLockFileName);
    ASSERT_EQ(held.Take(), InstanceLock::State::Held);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LaterStart(folder_.path(), true), Outcome::ServedElsewhere);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

#ifndef _WIN32
// Without a lock to be had (a read-only folder that never held one), the program runs as it
// did before there were locks, and still answers later starts.
TEST_F(FolderClaimTest, AFolderWithoutALockIsServedByTheCopyThatAnswers) {
    testing::ReadOnlyFolder readOnly(folder_.path());
    if (!readOnly.active()) {
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    ClaimFirst();
    EXPECT_EQ(LaterStart(folder_.path(), true), Outcome::ShownElsewhere);
}

// What others may plant under the lock's name is no lock, and never waited for: a link,
// which could lead anywhere, a named pipe, a second name of a file of the user's.
TEST(InstanceLock, ALinkOrANamedPipeUnderItsNameIsNoLock) {
    using Why = InstanceLock::Untrust::Why;
    const struct {
        const char* what;
        std::function<void(const fs::path& lock, const fs::path& elsewhere)> plant;
        Why why;
    } cases[] = {
        {"a link",
         [](const fs::path& lock, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, lock);
         },
         Why::Link},
        {"a named pipe",
         [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
         Why::NotAFile},
        {"a second name",
         [](const fs::path& lock, const fs::path& elsewhere) {
             testing::WriteFile(elsewhere, "");
             fs::create_hard_link(elsewhere, lock);
         },
         Why::SeveralNames},
    };
    for (const auto& planted : cases) {
        SCOPED_TRACE(planted.what);
        testing::TemporaryFolder folder;
        const fs::path lock = folder / InstanceLockFileName;
        planted.plant(lock, folder / "elsewhere");
        InstanceLock taken(lock);
        EXPECT_EQ(taken.Take(), InstanceLock::State::Untrusted);
        EXPECT_EQ(taken.Untrusted().why, planted.why);
        EXPECT_EQ(fs::exists(folder / "elsewhere"), planted.why == Why::SeveralNames);
    }
}

constexpr uid_t Nobody = 65534;
constexpr uid_t User = 4321;

// A settings folder others may write in (mode 1777), as two users. Another user who plants
// the lock file and holds its lock never keeps the program from starting there, nor does
// one whose file lets nobody else open it; the program runs, and says why it does without
// the lock. The user's own lock file is closed to others, so nobody else can hold it.
class SharedSettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root can act as two users";
        }
        ASSERT_EQ(::chmod(folder_.path().c_str(), 01777), 0);
    }
    fs::path Lock() const { return folder_ / InstanceLockFileName; }

    testing::TemporaryFolder folder_;
};

TEST_F(SharedSettingsFolder, AnotherUsersLockNeverKeepsTheProgramFromStarting) {
    testing::AnotherUsersLock planted(Lock(), Nobody);
    ASSERT_TRUE(planted.held());

    FolderClaim claim(folder_.path());
    EXPECT_EQ(claim.Claim(false), Outcome::Claimed);
    ASSERT_TRUE(claim.Untrusted());
    EXPECT_EQ(claim.Untrusted()->why, InstanceLock::Untrust::Why::OtherOwner);
    EXPECT_EQ(claim.Untrusted()->owner, "nobody");
}

TEST_F(SharedSettingsFolder, ALockFileClosedToTheUserIsToldApartToo) {
    testing::AnotherUsersLock planted(Lock(), Nobody, 0600);
    ASSERT_TRUE(planted.held());
    testing::ChildProcess user([this] {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(User, User, User) != 0 ||
            ::setresuid(User, User, User) != 0) {
            return false;
        }
        InstanceLock lock(Lock());
        return lock.Take() == InstanceLock::State::Untrusted && lock.Untrusted().owner == "nobody";
    });
    EXPECT_TRUE(user.Succeeded());
}

TEST_F(SharedSettingsFolder, TheUsersOwnLockFileIsClosedToOthers) {
    testing::WriteFile(Lock(), "");
    ASSERT_EQ(::chmod(Lock().c_str(), 0644), 0);  // as an older version left it
    InstanceLock own(Lock());
    ASSERT_EQ(own.Take(), InstanceLock::State::Held);
    struct stat status {};
    ASSERT_EQ(::stat(Lock().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    testing::ChildProcess other([this] {
        return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
               ::setresuid(Nobody, Nobody, Nobody) == 0 &&
               ::open(Lock().c_str(), O_RDONLY | O_CLOEXEC) < 0 && errno == EACCES;
    });
    EXPECT_TRUE(other.Succeeded()) << "another user could open the lock file to hold it";
    fs::remove(Lock());
    InstanceLock fresh(Lock());
    ASSERT_EQ(fresh.Take(), InstanceLock::State::Held);
    ASSERT_EQ(::stat(Lock().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u);
}
#endif

}  // namespace
}  // namespace tavrel
