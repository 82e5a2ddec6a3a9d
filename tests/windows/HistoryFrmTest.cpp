#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "HistoryFile.h"
#include "Program.h"
#include "SettingsFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

constexpr int WaitMs = 20000;

// The program in a folder of its own with one task over real folders, whose target
// already holds a file of one of the names. Passes are run by the test, as the countdown
// would run them; the interval is too long for the countdown to run one meanwhile.
class HistoryWindow : public ::testing::Test {
  protected:
    HistoryWindow() {
        fs::create_directory(from_);
        fs::create_directory(to_);
        WriteFile(from_ / "taken.txt", "new");
        WriteFile(to_ / "taken.txt", "old");
        WriteFile(folder_ / ConfigFileName, "[Interval]\nHour=01\n[Task2]\nFileType=*.txt\nFrom=" +
                                                from_.string() + "\nTo=" + to_.string() + "\n");
    }

    std::unique_ptr<Program> Start() {
        auto program = std::make_unique<Program>();
        program->Show();
        QApplication::processEvents();
        return program;
    }
    static QAction& HistoryItem(Program& program) {
        return *program.FrmMain.findChild<QAction*>("History");
    }
    static QTableView& Table(Program& program) {
        return *program.FrmHistory.findChild<QTableView*>("sgHistory");
    }
    // The shown rows, as "file: outcome".
    static std::vector<std::string> Rows(Program& program) {
        const QAbstractItemModel& model = *Table(program).model();
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            rows.push_back(model.index(row, 2).data().toString().toStdString() + ": " +
                           model.index(row, 3).data().toString().toStdString());
        }
        return rows;
    }
    static std::string State(Program& program) {
        return program.FrmHistory.findChild<QLabel*>("lblHistoryState")->text().toStdString();
    }

    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
    const fs::path from_ = folder_ / "from", to_ = folder_ / "to";
};

// A taken name leaves a file behind at every pass: it shows at once as a problem, counted
// on the menu item until the window is opened, where it is listed with its reason; and it
// is still there after a restart.
TEST_F(HistoryWindow, ShowsAFileLeftBehindAndCountsItOnTheMenu) {
    {
        std::unique_ptr<Program> program = Start();
        EXPECT_EQ(HistoryItem(*program).text(), "History");
        program->FrmMain.Table().RunMovePass();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return HistoryItem(*program).text() == "History (1)"; }, WaitMs));

        program->FrmMain.HistoryClick();
        EXPECT_TRUE(program->FrmHistory.isVisible());
        EXPECT_EQ(HistoryItem(*program).text(), "History");
        EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
        const QModelIndex reason = Table(*program).model()->index(0, 4);
        EXPECT_NE(reason.data().toString().indexOf("already in the target folder"), -1);

        // The same problem again is no news.
        program->FrmMain.Table().RunMovePass();
        QTest::qWait(500);
        EXPECT_EQ(HistoryItem(*program).text(), "History");
    }
    std::unique_ptr<Program> restarted = Start();
    restarted->FrmMain.HistoryClick();
    EXPECT_EQ(Rows(*restarted), std::vector<std::string>{"taken.txt: stayed"});
}

// What the preview lists is what the next pass then does.
TEST_F(HistoryWindow, PreviewListsExactlyWhatTheNextPassMoves) {
    WriteFile(from_ / "a.txt", "a");
    WriteFile(from_ / "b.txt", "b");
    std::unique_ptr<Program> program = Start();
    program->FrmMain.HistoryClick();

    program->FrmHistory.findChild<QPushButton*>("btnPreview")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return State(*program).starts_with("Preview"); }, WaitMs));
    const std::vector<std::string> foreseen = Rows(*program);
    EXPECT_EQ(
        std::set<std::string>(foreseen.begin(), foreseen.end()),
        (std::set<std::string>{"a.txt: would move", "b.txt: would move", "taken.txt: would stay"}));
    EXPECT_TRUE(fs::exists(from_ / "a.txt"));

    program->FrmMain.Table().RunMovePass();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadHistory().size() == 3; }, WaitMs));
    program->FrmHistory.findChild<QPushButton*>("btnReload")->click();
    const std::vector<std::string> done = Rows(*program);
    EXPECT_EQ(std::set<std::string>(done.begin(), done.end()),
              (std::set<std::string>{"a.txt: moved", "b.txt: moved", "taken.txt: stayed"}));

    program->FrmHistory.findChild<QCheckBox*>("chkProblemsOnly")->click();
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
    program->FrmHistory.findChild<QPushButton*>("btnClearHistory")->click();
    EXPECT_TRUE(Rows(*program).empty());
    EXPECT_TRUE(ReadHistory().empty());
}

// A task that waited for its mover of an earlier pass is shown as waiting, which is no
// problem: the problems alone leave it out.
TEST_F(HistoryWindow, AWaitIsShownAndIsNoProblem) {
    ASSERT_EQ(AppendHistory({{"2026-12-15 10:30:00", 2, "*.txt", from_.string(), to_.string(), "",
                              Outcome::Waiting, "still at work"}}),
              "");
    std::unique_ptr<Program> program = Start();
    program->FrmMain.HistoryClick();

    EXPECT_EQ(Rows(*program), std::vector<std::string>{": waiting"});
    program->FrmHistory.findChild<QCheckBox*>("chkProblemsOnly")->click();
    EXPECT_TRUE(Rows(*program).empty());
}

}  // namespace
}  // namespace tavrel
