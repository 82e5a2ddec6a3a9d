#include "FolderClaim.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "TemporaryFolder.h"

#ifndef _WIN32
#include <sys/stat.h>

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

// A lock held by a process that does not answer (another user's copy, whose socket is not
// ours to reach) still serves the folder: the later start waits a bounded while, and ends.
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

// What others may plant under the lock's name is no lock, and never waited for.
TEST(InstanceLock, ALinkOrANamedPipeUnderItsNameIsNoLock) {
    testing::TemporaryFolder folder;
    const fs::path lock = folder / InstanceLockFileName;
    fs::create_symlink(folder / "elsewhere", lock);
    EXPECT_EQ(InstanceLock(lock).Take(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    fs::remove(lock);
    ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
    EXPECT_EQ(InstanceLock(lock).Take(), InstanceLock::State::Unavailable);
}
#endif

}  // namespace
}  // namespace tavrel
