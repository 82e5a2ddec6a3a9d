#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "SourceHold.h"
#include "TemporaryFolder.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

// True once the child `pid` is in the system call `call`, waiting there; false when it ended.
bool WaitsIn(pid_t pid, long call) {
    for (;;) {
        std::ifstream state("/proc/" + std::to_string(pid) + "/syscall");
        long now = -1;
        if (state >> now && now == call) {
            return true;
        }
        siginfo_t ended{};
        if (waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A copy across disks holds its source with a lease while it copies, which may take long.
// Another program that opens the file then goes on at once, and the hold finds its lease
// given back, so the file stays for a later pass; once the move is being committed, the
// program waits for the hold instead, until that file's move is done.
TEST(SourceHold, AProgramOpeningTheFileGoesOnUnlessItsMoveIsBeingCommitted) {
    TemporaryFolder folder;
    WriteFile(folder / "clip.mp4", "clip");
    const UniqueFd dir(open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Another program: one that does not share the test's descriptors, the hold's among them.
    const std::string file = (folder / "clip.mp4").string();
    const auto opener = [&file] {
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        execl("/bin/cat", "cat", file.c_str(), nullptr);
        return false;
    };

    {
        const SourceHold hold =
            SourceHold::Take(dir.get(), "clip.mp4", true, SourceHold::Breaks::Give);
        ASSERT_EQ(hold.state(), SourceHold::State::Leased);
        ChildProcess other(opener);
        EXPECT_TRUE(other.EndsWithin(std::chrono::seconds(10)))
            << "the program waited for the hold";
        EXPECT_FALSE(hold.Untouched());
    }
    std::optional<SourceHold> hold =
        SourceHold::Take(dir.get(), "clip.mp4", true, SourceHold::Breaks::Give);
    ASSERT_EQ(hold->state(), SourceHold::State::Leased);
    std::optional<SourceHold::CommitPhase> committing(std::in_place);
    ChildProcess other(opener);
    ASSERT_TRUE(WaitsIn(other.pid(), SYS_openat)) << "the program did not wait for the hold";
    hold.reset();
    committing.reset();
    EXPECT_TRUE(other.EndsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(other.Succeeded());
}

}  // namespace
}  // namespace tavrel::testing
