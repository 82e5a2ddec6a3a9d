#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "EscapedText.h"
#include "InterpreterRun.h"
#include "MoveFixture.h"
#include "MoveOutcome.h"
#include "TerminalSafe.h"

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
        EXPECT_FALSE(file.reason.Empty());
    }
    EXPECT_TRUE(outcome.error.Empty());
}

// Run by hand, without --report, the mover prints what stayed and why for a person to read.
// The names there are whatever others chose in a shared folder, and so are folders in its
// messages: they reach the terminal escaped, never as commands. The report to the program
// carries them unchanged.
TEST_F(MoverReport, PrintsHostileNamesEscapedAndReportsThemUnchanged) {
    const std::set<std::string> hostile = {
        "\x1b]0;owned\x07.mp4",
        "\x1b[2J\x1b[H.mp4",
        "\x9b"
        "31m.mp4",
        "\xc2\x9b"
        "31m.mp4",
        "bell\x07.mp4",
        "del\x7f.mp4",
        "back\\x1b.mp4",
        "cr\rlf\n.mp4",
    };
    for (const std::string& name : hostile) {
        WriteFile(source / name, "new");
        WriteFile(target / name, "old");
    }
    const std::string gone = (temporary / "gone\x1b[2J\x07").string();

    const InterpreterResult printed = RunInterpreter(Parameters());
    const InterpreterResult missing = RunInterpreter(MoveParameters(gone, "*", target.string()));

    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(TerminalSafe(printed.output)) << EscapedText(printed.output);
    for (const std::string& name : hostile) {
        EXPECT_NE(printed.output.find(EscapedText(name) + ": "), std::string::npos)
            << EscapedText(name);
    }
    EXPECT_TRUE(TerminalSafe(missing.output)) << EscapedText(missing.output);
    EXPECT_NE(missing.output.find(EscapedText(gone)), std::string::npos) << missing.output;

    NameSet reported;
    const MoveOutcome outcome = ReadMoveReport(RunWith("--report", Parameters()).output);
    for (const NotMoved& file : outcome.notMoved) {
        reported.insert(file.name);
    }
    for (const std::string& name : hostile) {
        EXPECT_EQ(reported.count(name), 1u) << EscapedText(name);
    }
}

TEST_F(MoverReport, ReportsAFolderProblemAndNothingForAnIdleRun) {
    const InterpreterResult missing =
        RunWith("--report", MoveParameters((temporary / "missing").string(), "*", target.string()));
    const InterpreterResult idle = RunWith("--report", Parameters("*.none"));

    EXPECT_NE(ReadMoveReport(missing.output).error.Text().find("does not exist"),
              std::string::npos);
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

}  // namespace
}  // namespace tavrel::testing
