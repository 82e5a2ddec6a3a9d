#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "FolderPairs.h"
#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "MoverReason.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

// Moving files back from the History window: a move reports how each moved file looks in
// the target, and the mover given that (--if-unchanged) and the file's exact name moves
// it back only while it still looks so, to a name that is free, on one disk or across two.
class MoveBack : public FolderPairs {
  protected:
    // The task's move, then the stamps it reported, as text.
    static std::map<std::string, std::string> MoveAndStamp(const Pair& pair) {
        const MoveOutcome moved = ReadMoveReport(
            RunInterpreter(MoveParameters(pair.from.string(), "*.txt", pair.to.string()),
                           {"--report"})
                .output);
        std::map<std::string, std::string> stamps;
        for (const auto& [name, stamp] : moved.stamps) {
            stamps[name] = FileStampText(stamp);
        }
        return stamps;
    }
    // Moves `name` back from the target into the source, as the History window does.
    static MoveOutcome Back(const Pair& pair, const std::string& name, const std::string& stamp) {
        return ReadMoveReport(
            RunInterpreter(MoveParameters(pair.to.string(), name, pair.from.string()),
                           {"--report", "--if-unchanged", stamp})
                .output);
    }
};

TEST_F(MoveBack, AnUnchangedFileGoesBackAndAChangedOneStays) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.from / "same.txt", "same");
        WriteFile(pair.from / "edited.txt", "first");
        WriteFile(pair.from / "retimed.txt", "time");
        std::map<std::string, std::string> stamps = MoveAndStamp(pair);
        const std::string same = stamps["same.txt"];
        const std::string edited = stamps["edited.txt"];
        const std::string retimed = stamps["retimed.txt"];
        ASSERT_EQ(stamps.size(), 3u);
        struct stat moved {};
        ASSERT_EQ(stat((pair.to / "same.txt").c_str(), &moved), 0);
        const std::optional<FileStamp> sameStamp = ParseFileStamp(same);
        ASSERT_TRUE(sameStamp && sameStamp->identity) << same;
        EXPECT_EQ(sameStamp->size, moved.st_size);
        EXPECT_EQ(sameStamp->seconds, moved.st_mtim.tv_sec);
        EXPECT_EQ(sameStamp->nanoseconds, moved.st_mtim.tv_nsec);
        EXPECT_EQ(sameStamp->identity->device, moved.st_dev);
        EXPECT_EQ(sameStamp->identity->inode, moved.st_ino);
        EXPECT_EQ(sameStamp->identity->changeSeconds, moved.st_ctim.tv_sec);
        EXPECT_EQ(sameStamp->identity->changeNanoseconds, moved.st_ctim.tv_nsec);
        WriteFile(pair.to / "edited.txt", "second");
        const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        utimensat(AT_FDCWD, (pair.to / "retimed.txt").c_str(), later, 0);

        const MoveOutcome sameBack = Back(pair, "same.txt", same);
        const MoveOutcome editedBack = Back(pair, "edited.txt", edited);
        const MoveOutcome retimedBack = Back(pair, "retimed.txt", retimed);

        EXPECT_EQ(sameBack.moved, std::vector<std::string>{"same.txt"});
        EXPECT_EQ(ReadFile(pair.from / "same.txt"), "same");
        EXPECT_FALSE(fs::exists(pair.to / "same.txt"));
        for (const MoveOutcome* stayed : {&editedBack, &retimedBack}) {
            ASSERT_EQ(stayed->notMoved.size(), 1u);
            EXPECT_EQ(stayed->notMoved[0].reason.key, "ChangedSinceMoved");
        }
        EXPECT_EQ(ReadFile(pair.to / "edited.txt"), "second");
        EXPECT_TRUE(fs::exists(pair.to / "retimed.txt"));
        EXPECT_FALSE(HasLeftovers(pair.to));
        EXPECT_FALSE(HasLeftovers(pair.from));
    }
}

// Back only to a free name: a file that has since taken the old name is never replaced.
// The name is taken literally and in its own letter case, wildcards and all.
TEST_F(MoveBack, NeverReplacesAFileAndTakesTheNameLiterally) {
    const Pair& pair = pairs.back();
    WriteFile(pair.from / "clip*.txt", "star");
    WriteFile(pair.from / "clip1.txt", "one");
    std::map<std::string, std::string> stamps = MoveAndStamp(pair);
    const std::string star = stamps["clip*.txt"];
    const std::string one = stamps["clip1.txt"];
    ASSERT_EQ(stamps.size(), 2u);
    WriteFile(pair.from / "clip1.txt", "newer");
    WriteFile(pair.to / "CLIP*.TXT", "another");

    const MoveOutcome starBack = Back(pair, "clip*.txt", star);
    const MoveOutcome oneBack = Back(pair, "clip1.txt", one);
    const MoveOutcome gone = Back(pair, "clip2.txt", one);

    EXPECT_EQ(starBack.moved, std::vector<std::string>{"clip*.txt"});
    EXPECT_EQ(ReadFile(pair.from / "clip*.txt"), "star");
    EXPECT_EQ(ReadFile(pair.to / "CLIP*.TXT"), "another");
    ASSERT_EQ(oneBack.notMoved.size(), 1u);
    EXPECT_EQ(oneBack.notMoved[0].reason.key, "TargetExists");
    EXPECT_EQ(ReadFile(pair.from / "clip1.txt"), "newer");
    EXPECT_EQ(ReadFile(pair.to / "clip1.txt"), "one");
    EXPECT_TRUE(gone.moved.empty() && gone.notMoved.empty());
}

TEST(MoveBackOption, IsRefusedWithoutAStampOrTwice) {
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--if-unchanged"},
             {"--if-unchanged", "12"},
             {"--if-unchanged", "12:1.5"},
             {"--if-unchanged", "1:1.000000000", "--if-unchanged", "1:1.000000000"},
             {"--preview", "--report"}}) {
        EXPECT_EQ(RunInterpreter(MoveParameters("/tmp", "a", "/tmp"), options).exitCode, 2)
            << options[0] << " " << options.back();
    }
}

}  // namespace
}  // namespace tavrel::testing
