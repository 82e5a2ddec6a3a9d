#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FolderPairs.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "TargetNames.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

TEST(NumberedName, GoesBeforeTheLastExtension) {
    struct Case {
        const char* name;
        int number;
        const char* numbered;
    };
    for (const Case& c :
         {Case{"GOPR0001.MP4", 2, "GOPR0001 (2).MP4"}, Case{"README", 3, "README (3)"},
          Case{"backup.tar.gz", 2, "backup.tar (2).gz"}, Case{".profile", 2, ".profile (2)"},
          Case{"clip.", 999, "clip (999)."}}) {
        EXPECT_EQ(NumberedName(c.name, c.number), c.numbered);
    }
}

// Camera cards name every card's clips alike: a task that keeps both moves a clip whose name
// is taken under the next free numbered name, never replacing one, on one disk and across
// two, and Move back puts it back under its own name.
class KeepBoth : public FolderPairs {
  protected:
    static MoveOutcome Run(const Pair& pair, std::vector<std::string> options) {
        return ReadMoveReport(
            RunInterpreter(MoveParameters(pair.from.string(), "*.MP4", pair.to.string()),
                           std::move(options))
                .output);
    }
};

TEST_F(KeepBoth, ATakenNameMovesUnderTheNextFreeNumberAndBackUnderItsOwn) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.to / "GOPR0001.MP4", "first card");
        WriteFile(pair.to / "GOPR0001 (2).MP4", "second card");
        WriteFile(pair.from / "GOPR0001.MP4", "third card");
        WriteFile(pair.from / "GOPR0002.MP4", "free name");

        const MoveOutcome foreseen = Run(pair, {"--preview", "--keep-both"});
        const MoveOutcome moved = Run(pair, {"--report", "--keep-both"});

        for (const MoveOutcome* outcome : {&foreseen, &moved}) {
            EXPECT_EQ(outcome->moved.size(), 2u);
            EXPECT_TRUE(outcome->notMoved.empty());
            EXPECT_EQ(outcome->placedAs,
                      (std::map<std::string, std::string>{{"GOPR0001.MP4", "GOPR0001 (3).MP4"}}));
        }
        EXPECT_EQ(ReadFile(pair.to / "GOPR0001.MP4"), "first card");
        EXPECT_EQ(ReadFile(pair.to / "GOPR0001 (2).MP4"), "second card");
        EXPECT_EQ(ReadFile(pair.to / "GOPR0001 (3).MP4"), "third card");
        EXPECT_EQ(ReadFile(pair.to / "GOPR0002.MP4"), "free name");
        EXPECT_TRUE(fs::is_empty(pair.from));
        ASSERT_TRUE(moved.stamps.contains("GOPR0001.MP4"));
        const std::string stamp = FileStampText(moved.stamps.at("GOPR0001.MP4"));

        const auto back = [&](const std::string& name) {
            return ReadMoveReport(
                RunInterpreter(
                    MoveParameters(pair.to.string(), "GOPR0001 (3).MP4", pair.from.string()),
                    {"--report", "--if-unchanged", stamp, "--as", name})
                    .output);
        };
        WriteFile(pair.from / "GOPR0001.MP4", "a fourth card");
        const MoveOutcome taken = back("GOPR0001.MP4");
        ASSERT_EQ(taken.notMoved.size(), 1u);
        EXPECT_EQ(taken.notMoved[0].reason.key, "TargetExists");
        fs::remove(pair.from / "GOPR0001.MP4");
        const MoveOutcome returned = back("GOPR0001.MP4");
        EXPECT_EQ(returned.moved, std::vector<std::string>{"GOPR0001 (3).MP4"});
        EXPECT_EQ(ReadFile(pair.from / "GOPR0001.MP4"), "third card");
        EXPECT_FALSE(fs::exists(pair.to / "GOPR0001 (3).MP4"));
        EXPECT_FALSE(HasLeftovers(pair.to));
        EXPECT_FALSE(HasLeftovers(pair.from));
    }
}

// Killed after the copy took its numbered name, while the source was being removed, the run
// leaves the clip in both folders; the next run finishes that move under the name the copy
// took, instead of giving the source its name back and copying it once more under another
// number.
TEST_F(KeepBoth, TheNextRunFinishesAKilledMoveUnderTheNumberedName) {
    const std::string strace = "/usr/bin/strace";
    if (access(strace.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
    }
    const Pair& pair = pairs.back();
    WriteFile(pair.to / "GOPR0001.MP4", "first card");
    WriteFile(pair.from / "GOPR0001.MP4", "second card");
    const std::string parameters = MoveParameters(pair.from.string(), "*.MP4", pair.to.string());
    const pid_t pid = SpawnProgram({strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=unlinkat",
                                    "-e", "inject=unlinkat:signal=KILL:when=1", InterpreterPath(),
                                    "--keep-both", parameters});
    ASSERT_GT(pid, 0);
    waitpid(pid, nullptr, 0);
    // Killed as it removed the source, which waits under a name of its own.
    ASSERT_TRUE(HasLeftovers(pair.from));
    ASSERT_TRUE(fs::exists(pair.to / "GOPR0001 (2).MP4")) << "killed before the copy took a name";

    const MoveOutcome next =
        ReadMoveReport(RunInterpreter(parameters, {"--report", "--keep-both"}).output);

    EXPECT_EQ(next.moved, std::vector<std::string>{"GOPR0001.MP4"});
    EXPECT_EQ(next.placedAs,
              (std::map<std::string, std::string>{{"GOPR0001.MP4", "GOPR0001 (2).MP4"}}));
    EXPECT_FALSE(fs::exists(pair.from / "GOPR0001.MP4"));
    EXPECT_EQ(ReadFile(pair.to / "GOPR0001 (2).MP4"), "second card");
    EXPECT_FALSE(fs::exists(pair.to / "GOPR0001 (3).MP4"));
    EXPECT_FALSE(HasLeftovers(pair.to));
    EXPECT_FALSE(HasLeftovers(pair.from));
    EXPECT_FALSE(HasJournals());
}

TEST(KeepBothOptions, ANameToTakeIsOneFilesPlainName) {
    const std::string stamp = "1:1.000000000";
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--as", "a"},
             {"--if-unchanged", stamp, "--as", "../a"},
             {"--if-unchanged", stamp, "--as", ".."},
             {"--if-unchanged", stamp, "--as", ""},
             {"--if-unchanged", stamp, "--as", "a", "--keep-both"},
             {"--keep-both", "--keep-both"}}) {
        EXPECT_EQ(RunInterpreter(MoveParameters("/tmp", "a", "/tmp"), options).exitCode, 2)
            << options[0] << " " << options.back();
    }
}

}  // namespace
}  // namespace tavrel::testing
