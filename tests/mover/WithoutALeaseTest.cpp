#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "InterpreterRun.h"
#include "MoveFixture.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

using WithoutALease = MoveFixture;

// Where no lease can be had, a file that changed in the last few seconds may still be
// written and waits for a later pass; one left alone for longer moves.
TEST_F(WithoutALease, AFileChangedMomentsAgoWaitsForALaterPass) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can run the mover as a user that may not lease the files";
    }
    const fs::path interpreter = temporary / "tavrel-cmd";
    fs::copy_file(InterpreterPath(), interpreter);
    for (const fs::path& folder : {temporary.path(), source, target}) {
        chmod(folder.c_str(), folder == temporary.path() ? 0755 : 0777);
    }
    WriteFile(source / "fresh.txt", "fresh");
    WriteFile(source / "old.txt", "old");
    const struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (source / "old.txt").c_str(), hourAgo, 0), 0);

    const InterpreterResult result = RunInterpreterAs(
        Nobody, interpreter, MoveParameters(source.string(), "*.txt", target.string()));

    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("fresh.txt: changed in the last 10 seconds"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("1 file(s) moved."), std::string::npos) << result.output;
    EXPECT_EQ(Names(source), std::set<std::string>{"fresh.txt"});
    EXPECT_EQ(Names(target), std::set<std::string>{"old.txt"});
}

}  // namespace
}  // namespace tavrel::testing
