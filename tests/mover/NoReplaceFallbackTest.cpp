#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FolderPairs.h"
#include "HeldMover.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

// exFAT or FAT through FUSE can neither refuse to replace in a rename nor make a hard
// link, where `mv` still works: the mover must move there too, and still never replace.
class WithoutNoReplaceRename : public FolderPairs {
  protected:
    void SetUp() override {
        FolderPairs::SetUp();
        if (!IsSkipped() && !HeldMover::Possible()) {
            GTEST_SKIP() << "strace is needed to refuse the mover's system calls";
        }
    }
};

TEST_F(WithoutNoReplaceRename, FilesStillMoveAndNoNameIsReplaced) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.from / "new.mp4", "new");
        WriteFile(pair.from / "taken.mp4", "from the source");
        WriteFile(pair.to / "taken.mp4", "precious");

        const InterpreterResult result =
            RunInjected(MoveParameters(pair.from.string(), "*.mp4", pair.to.string()),
                        {"renameat2:error=EINVAL", "linkat:error=EPERM"});

        EXPECT_EQ(ReadFile(pair.to / "new.mp4"), "new") << result.output;
        EXPECT_FALSE(fs::exists(pair.from / "new.mp4"));
        EXPECT_EQ(ReadFile(pair.to / "taken.mp4"), "precious");
        EXPECT_EQ(ReadFile(pair.from / "taken.mp4"), "from the source");
        EXPECT_NE(result.output.find("taken.mp4: a file of this name is already in the target"),
                  std::string::npos)
            << result.output;
        EXPECT_FALSE(HasLeftovers(pair.to));
    }
}

// There the name is first held by an empty file, which the file is renamed over. A mover
// killed between the two leaves that empty file under the name, where it would keep the
// real file out for ever ("already in the target folder"): the next run removes it, as its
// journal says it is the mover's own, also when the kill came before the empty file made
// could be recorded, and moves the file.
TEST_F(WithoutNoReplaceRename, AKillBetweenHoldingTheNameAndTheRenameLeavesNoEmptyFile) {
    const std::vector<std::string> noReplace = {"renameat2:error=EINVAL", "linkat:error=EPERM"};
    // The journal's writes: its beginning, (across) the partial copy and the copies about to
    // get their names, the empty file about to be made, then that file made.
    const struct {
        const Pair& pair;
        const char* kill;
    } cases[] = {
        {pairs.front(), "renameat:signal=KILL:when=1"},
        {pairs.back(), "renameat:signal=KILL:when=1"},
        {pairs.front(), "write:signal=KILL:when=3"},
        {pairs.back(), "write:signal=KILL:when=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pair.name + ", killed at " + c.kill);
        WriteFile(c.pair.from / "clip.mp4", "clip");
        const std::string parameters =
            MoveParameters(c.pair.from.string(), "*.mp4", c.pair.to.string());
        std::vector<std::string> killed = noReplace;
        killed.push_back(c.kill);

        RunInjected(parameters, killed);
        ASSERT_EQ(ReadFile(c.pair.from / "clip.mp4"), "clip");
        ASSERT_TRUE(fs::exists(c.pair.to / "clip.mp4")) << "the kill came before the name was held";
        const InterpreterResult next = RunInjected(parameters, noReplace);

        EXPECT_EQ(next.output, "1 file(s) moved.\n");
        EXPECT_EQ(ReadFile(c.pair.to / "clip.mp4"), "clip");
        EXPECT_FALSE(fs::exists(c.pair.from / "clip.mp4"));
        EXPECT_FALSE(HasLeftovers(c.pair.to));
        EXPECT_FALSE(HasJournals());
        fs::remove(c.pair.to / "clip.mp4");
    }
}

}  // namespace
}  // namespace tavrel::testing
