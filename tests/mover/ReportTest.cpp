#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "InterpreterRun.h"
#include "MoveFixture.h"
#include "MoveOutcome.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;
using NameSet = std::set<std::string>;

InterpreterResult RunWith(const std::string& option, const std::string& parameters) {
    return RunInterpreter(parameters, {option});
}

NameSet Moved(const MoveOutcome& outcome) {
    return NameSet(outcome.moved.begin(), outcome.moved.end());
}

// Started by the program, the mover tells it file by file what it did, in a form that
// carries any name unchanged: blanks, colons, tabs and line breaks included.
class MoverReport : public MoveFixture {
  protected:
    MoverReport() {
        WriteFile(source / "a.mp4", "a");
        WriteFile(source / "line\nbreak: and\ttab.mp4", "odd");
        WriteFile(source / "taken.mp4", "new");
        WriteFile(target / "taken.mp4", "old");
        fs::create_symlink("a.mp4", source / "link.mp4");
    }

    std::string Parameters(const std::string& fileType = "*.mp4") const {
        return MoveParameters(source.string(), fileType, target.string());
    }
};

TEST_F(MoverReport, NamesEveryFileMovedAndEveryFileThatStayed) {
    const InterpreterResult result = RunWith("--report", Parameters());

    EXPECT_EQ(result.exitCode, 1);
    const MoveOutcome outcome = ReadMoveReport(result.output);
    EXPECT_EQ(Moved(outcome), (NameSet{"a.mp4", "line\nbreak: and\ttab.mp4"}));
    ASSERT_EQ(outcome.notMoved.size(), 2u);
    for (const NotMoved& file : outcome.notMoved) {
        EXPECT_TRUE(file.name == "taken.mp4" || file.name == "link.mp4") << file.name;
        EXPECT_FALSE(file.reason.empty());
    }
    EXPECT_TRUE(outcome.error.empty());
}

TEST_F(MoverReport, ReportsAFolderProblemAndNothingForAnIdleRun) {
    const InterpreterResult missing =
        RunWith("--report", MoveParameters((temporary / "missing").string(), "*", target.string()));
    const InterpreterResult idle = RunWith("--report", Parameters("*.none"));

    EXPECT_NE(ReadMoveReport(missing.output).error.find("does not exist"), std::string::npos);
    EXPECT_EQ(idle.exitCode, 1);
    EXPECT_EQ(idle.output, "");
}

// The preview changes nothing, and the move that follows does exactly what it foresaw.
TEST_F(MoverReport, PreviewForeseesExactlyWhatTheMoveThenDoes) {
    const std::set<std::string> sourceBefore = Names(source), targetBefore = Names(target);

    const MoveOutcome foreseen = ReadMoveReport(RunWith("--preview", Parameters()).output);

    EXPECT_EQ(Names(source), sourceBefore);
    EXPECT_EQ(Names(target), targetBefore);
    const MoveOutcome done = ReadMoveReport(RunWith("--report", Parameters()).output);
    EXPECT_EQ(Moved(foreseen), Moved(done));
    ASSERT_EQ(foreseen.notMoved.size(), done.notMoved.size());
    for (std::size_t i = 0; i < done.notMoved.size(); ++i) {
        EXPECT_EQ(foreseen.notMoved[i].name, done.notMoved[i].name);
        EXPECT_EQ(foreseen.notMoved[i].reason, done.notMoved[i].reason);
    }
}

TEST(MoveReport, CarriesAMovePutOffToALaterPass) {
    MoveOutcome outcome;
    outcome.waiting = "busy";

    const MoveOutcome read = ReadMoveReport(WriteMoveReport(outcome));

    EXPECT_EQ(read.waiting, "busy");
    EXPECT_FALSE(read.Succeeded());
}

TEST(MoveReport, LeavesOutARecordCutShort) {
    MoveOutcome outcome;
    outcome.moved = {"a", "b"};
    outcome.notMoved = {{"c", "why"}};
    const std::string whole = WriteMoveReport(outcome);

    const MoveOutcome cut = ReadMoveReport(whole.substr(0, whole.size() - 2));

    EXPECT_EQ(cut.moved, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(cut.notMoved.empty());
}

}  // namespace
}  // namespace tavrel::testing
