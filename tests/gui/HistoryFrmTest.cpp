#include <QAbstractButton>
#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../mover/CrossFileSystemFixture.h"
#include "CountedMovers.h"
#include "HistoryFile.h"
#include "MoreLikeIt.h"
#include "ProblemNotice.h"
#include "Program.h"
#include "SettingsFolder.h"
#include "ShippedLanguages.h"
#include "ShownText.h"
#include "TemporaryFolder.h"
#include "UniqueFd.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

constexpr int WaitMs = 20000;

QAction& HistoryItem(Program& program) {
    return *program.FrmMain.findChild<QAction*>("History");
}
QTableView& Table(Program& program) {
    return *program.FrmHistory().findChild<QTableView*>("sgHistory");
}
template <typename Widget>
Widget& Control(Program& program, const char* name) {
    return *program.FrmHistory().template findChild<Widget*>(name);
}
// The shown rows, as "file: outcome".
std::vector<std::string> Rows(Program& program) {
    const QAbstractItemModel& model = *Table(program).model();
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.push_back(model.index(row, 2).data().toString().toStdString() + ": " +
                       model.index(row, 3).data().toString().toStdString());
    }
    return rows;
}
std::string Reason(Program& program, int row) {
    return Table(program).model()->index(row, 4).data().toString().toStdString();
}
std::string State(Program& program) {
    return Control<QLabel>(program, "lblHistoryState").text().toStdString();
}
// The question the History window asks, once it shows; nothing when none comes.
QMessageBox* ShownQuestion(Program& program) {
    QMessageBox* box = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            box = program.FrmHistory().findChild<QMessageBox*>();
            return box != nullptr && box->isVisible();
        },
        WaitMs);
    return shown ? box : nullptr;
}

// Answers the question the History window asks with the answer that starts with `answer`.
bool Answer(Program& program, const QString& answer) {
    QMessageBox* box = ShownQuestion(program);
    if (box == nullptr) {
        return false;
    }
    for (QAbstractButton* button : box->buttons()) {
        if (QString::fromStdString(testing::Shown(button->text())).startsWith(answer)) {
            button->click();
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

// Presses Enter in the question the History window asks, where the keyboard's focus is.
bool PressEnterInQuestion(Program& program) {
    QMessageBox* box = ShownQuestion(program);
    if (box == nullptr) {
        return false;
    }
    QWidget* focused = box->focusWidget();
    QTest::keyClick(focused != nullptr ? focused : box, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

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
        WriteTask(from_, to_);
    }

    void WriteTask(const fs::path& from, const fs::path& to) {
        WriteFile(folder_ / ConfigFileName, "[Interval]\nHour=01\n[Task2]\nFileType=*.txt\nFrom=" +
                                                from.string() + "\nTo=" + to.string() + "\n");
    }
    std::unique_ptr<Program> Start(WaitLimit limit = {}) {
        ProgramOptions options;
        options.waitLimit = limit;
        options.start = movers_.Starter();
        auto program = std::make_unique<Program>(std::move(options));
        program->Show();
        QApplication::processEvents();
        return program;
    }
    // Runs a pass as the countdown does, and waits until its mover ended.
    void Pass(Program& program) {
        program.FrmMain.Table().RunMovePass();
        ASSERT_TRUE(movers_.WaitUntilEnded(++passes_));
    }

    testing::CountedMovers movers_;
    int passes_ = 0;
    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
    const fs::path from_ = folder_ / "from", to_ = folder_ / "to";
};

// A taken name leaves a file behind at every pass: it shows at once as a problem, counted
// on the menu item until the window is opened, where it is listed with its reason; and it
// is still there after a restart, which does not tell it again.
TEST_F(HistoryWindow, ShowsAFileLeftBehindAndCountsItOnTheMenu) {
    {
        std::unique_ptr<Program> program = Start();
        EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History");
        Pass(*program);
        EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History (1)");

        program->FrmMain.HistoryClick();
        EXPECT_TRUE(program->FrmHistory().isVisible());
        EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History");
        EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
        EXPECT_NE(Reason(*program, 0).find("already in the target folder"), std::string::npos);

        // The same problem again is no news.
        Pass(*program);
        EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History");
    }
    std::unique_ptr<Program> restarted = Start();
    Pass(*restarted);
    EXPECT_EQ(testing::Shown(HistoryItem(*restarted).text()), "History");
    restarted->FrmMain.HistoryClick();
    EXPECT_EQ(Rows(*restarted), std::vector<std::string>{"taken.txt: stayed"});
}

// The window is made when first opened: a pass recorded before then shows in it, also
// when the history file could not take the pass.
TEST_F(HistoryWindow, APassBeforeTheWindowIsFirstOpenedShowsInIt) {
    fs::create_directory(folder_ / HistoryFileName);
    std::unique_ptr<Program> program = Start();
    Pass(*program);
    ASSERT_EQ(program->FrmHistory.Made(), nullptr);

    program->FrmMain.HistoryClick();
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
    EXPECT_NE(State(*program).find("could not be written"), std::string::npos) << State(*program);

    // The history tries again a few seconds later; nothing may wait once the test ends,
    // or it would land in the folder the test leaves for.
    fs::remove(folder_ / HistoryFileName);
    EXPECT_TRUE(QTest::qWaitFor([] { return !ReadHistory().empty(); }, WaitMs));
}

// The open window shows each pass's events as they are recorded, and the menu item brings
// it back from the task bar.
TEST_F(HistoryWindow, TheOpenWindowShowsNewPassesWithoutReload) {
    std::unique_ptr<Program> program = Start();
    program->FrmMain.HistoryClick();
    ASSERT_TRUE(Rows(*program).empty());
    program->FrmHistory().showMinimized();

    WriteFile(from_ / "new.txt", "new");
    Pass(*program);
    const std::vector<std::string> rows = Rows(*program);
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()),
              (std::set<std::string>{"new.txt: moved", "taken.txt: stayed"}));
    program->FrmMain.HistoryClick();
    EXPECT_FALSE(program->FrmHistory().isMinimized());
}

// The widths the columns before the reason would take to show their texts whole.
std::vector<int> FittedWidths(QTableView& table) {
    std::vector<int> widths;
    const std::vector<int> shown = {table.columnWidth(0), table.columnWidth(1),
                                    table.columnWidth(2), table.columnWidth(3)};
    for (int column = 0; column < 4; ++column) {
        table.resizeColumnToContents(column);
        widths.push_back(table.columnWidth(column));
        table.setColumnWidth(column, shown[static_cast<std::size_t>(column)]);
    }
    return widths;
}
std::vector<int> Widths(QTableView& table) {
    return {table.columnWidth(0), table.columnWidth(1), table.columnWidth(2), table.columnWidth(3)};
}

// Opened on an empty history, the window stays readable as passes arrive: the columns take
// the width of their texts (an outcome that grows when its problem ends too), the note
// that nothing was recorded goes, and what the window shows is not counted on the menu.
TEST_F(HistoryWindow, StaysReadableAsRowsArriveInAnEmptyWindow) {
    std::unique_ptr<Program> program = Start();
    program->FrmMain.HistoryClick();
    ASSERT_EQ(State(*program), "Nothing has been recorded yet.");

    WriteFile(from_ / "a-rather-long-name-of-a-clip.txt", "new");
    Pass(*program);
    EXPECT_EQ(Rows(*program).size(), 2u);
    EXPECT_FALSE(Control<QLabel>(*program, "lblHistoryState").isVisible()) << State(*program);
    EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History");
    EXPECT_EQ(Widths(Table(*program)), FittedWidths(Table(*program)));

    fs::remove(to_ / "taken.txt");
    Pass(*program);
    const std::vector<std::string> rows = Rows(*program);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "taken.txt: stayed, since ended"), rows.end());
    EXPECT_EQ(Widths(Table(*program)), FittedWidths(Table(*program)));
}

// A problem that ends is resolved: no longer red nor among the problems, and its end is
// listed with after how many passes.
TEST_F(HistoryWindow, AProblemThatEndsIsResolved) {
    std::unique_ptr<Program> program = Start();
    program->FrmMain.HistoryClick();
    Pass(*program);
    Pass(*program);
    fs::remove(to_ / "taken.txt");
    Pass(*program);

    EXPECT_EQ(Rows(*program), (std::vector<std::string>{"taken.txt: resolved", "taken.txt: moved",
                                                        "taken.txt: stayed, since ended"}));
    EXPECT_NE(Reason(*program, 0).find("after 2 passes"), std::string::npos) << Reason(*program, 0);
    EXPECT_NE(Table(*program).model()->index(2, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red));
    Control<QCheckBox>(*program, "chkProblemsOnly").click();
    EXPECT_TRUE(Rows(*program).empty());
}

// A file held open waits: no problem, not counted, shown as waiting; only past the limit
// (here three passes) is it told, once, and when it moves at last that problem ends.
TEST_F(HistoryWindow, AFileHeldOpenWaitsAndIsToldOnlyPastTheLimit) {
    fs::remove(from_ / "taken.txt");
    WriteFile(from_ / "held.txt", "held");
    UniqueFd held(open((from_ / "held.txt").c_str(), O_RDONLY | O_CLOEXEC));
    std::unique_ptr<Program> program = Start({3, std::chrono::seconds(0)});
    program->FrmMain.HistoryClick();

    for (int pass = 0; pass < 3; ++pass) {
        Pass(*program);
        EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History") << "pass " << pass;
    }
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"held.txt: waiting"});
    Control<QCheckBox>(*program, "chkProblemsOnly").click();
    EXPECT_TRUE(Rows(*program).empty());

    // Counted while the window is out of sight.
    program->FrmHistory().showMinimized();
    Pass(*program);
    EXPECT_EQ(testing::Shown(HistoryItem(*program).text()), "History (1)");
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"held.txt: stayed"});
    EXPECT_NE(Reason(*program, 0).find("waited too long"), std::string::npos)
        << Reason(*program, 0);

    held = UniqueFd();
    Pass(*program);
    EXPECT_TRUE(Rows(*program).empty());
    EXPECT_TRUE(fs::exists(to_ / "held.txt"));
}

// Many files kept for one reason (names planted in a shared folder, say) show as a few by
// name and one line of how many more, which stands as a problem does, reads in the
// window's language, and counts all of them in the desktop's notice.
TEST_F(HistoryWindow, ManyFilesKeptForOneReasonShowAsAFewAndHowManyMore) {
    constexpr int Taken = 30;  // and taken.txt
    for (int i = 0; i < Taken; ++i) {
        WriteFile(from_ / ("taken " + std::to_string(i) + ".txt"), "new");
        WriteFile(to_ / ("taken " + std::to_string(i) + ".txt"), "old");
    }
    std::unique_ptr<Program> program = Start();
    Pass(*program);
    EXPECT_EQ(testing::Shown(HistoryItem(*program).text()),
              "History (" + std::to_string(NamedPerReason + 1) + ")");
    const std::string more = std::to_string(Taken + 1 - NamedPerReason);
    EXPECT_EQ(ProblemNotice(ReasonTexts("English"), ReadHistory()).body,
              std::to_string(Taken + 1) +
                  " files kept: a file of this name is already in the target folder");

    const struct {
        const char* language;
        std::string reason;
    } cases[] = {
        {"English", "and " + more + " more like it: a file of this name is already in the target"},
        {"German", "und " + more + " weitere wie diese: im Zielordner"},
    };
    for (const auto& [language, reason] : cases) {
        SCOPED_TRACE(language);
        program->FrmHistory().hide();
        program->FrmMain.CurrentLanguage = language;
        program->FrmMain.HistoryClick();
        const std::vector<std::string> rows = Rows(*program);
        ASSERT_EQ(rows.size(), NamedPerReason + 1);
        const auto rest = std::ranges::find_if(
            rows, [](const std::string& row) { return row.starts_with("*/TargetExists: "); });
        ASSERT_NE(rest, rows.end());
        EXPECT_EQ(Reason(*program, static_cast<int>(rest - rows.begin())).find(reason), 0u)
            << Reason(*program, static_cast<int>(rest - rows.begin()));
    }
    Control<QCheckBox>(*program, "chkProblemsOnly").click();
    EXPECT_EQ(Rows(*program).size(), NamedPerReason + 1);
}

// Reasons are shown in the window's language; where the language has none, in the
// English they were recorded in.
TEST_F(HistoryWindow, ShowsReasonsInTheWindowsLanguage) {
    std::unique_ptr<Program> program = Start();
    Pass(*program);
    const struct {
        const char* language;
        const char* reason;
    } cases[] = {
        {"German", "Zielordner"},
        {"NoSuchLanguage", "a file of this name is already in the target folder"},
    };
    for (const auto& [language, reason] : cases) {
        SCOPED_TRACE(language);
        program->FrmHistory().hide();
        program->FrmMain.CurrentLanguage = language;
        program->FrmMain.HistoryClick();
        EXPECT_NE(Reason(*program, 0).find(reason), std::string::npos) << Reason(*program, 0);
    }
}

// The open window takes another language at once: its controls, its columns, the rows
// shown and those that come after.
TEST_F(HistoryWindow, TheOpenWindowFollowsTheLanguage) {
    std::unique_ptr<Program> program = Start();
    Pass(*program);
    program->FrmMain.HistoryClick();
    ASSERT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
    for (QAction* item : program->FrmMain.findChild<QMenu*>("Language")->actions()) {
        if (item->text() == "German") {
            item->trigger();
        }
    }
    const QAbstractItemModel& model = *Table(*program).model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Zeit");
    EXPECT_EQ(testing::Shown(Control<QPushButton>(*program, "btnReload").text()), "Neu laden");
    EXPECT_NE(Reason(*program, 0).find("Zielordner"), std::string::npos) << Reason(*program, 0);

    WriteFile(from_ / "new.txt", "new");
    Pass(*program);
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_NE(model.index(row, 3).data().toString(), "moved");
    }
}

// The filter box's hint is readable whole at the window's first size, in every shipped
// language.
TEST_F(HistoryWindow, TheFilterHintFitsItsBoxInEveryLanguage) {
    std::unique_ptr<Program> program = Start();
    for (const char* language : testing::ShippedLanguages) {
        SCOPED_TRACE(language);
        for (QAction* item : program->FrmMain.findChild<QMenu*>("Language")->actions()) {
            if (item->text() == language) {
                item->trigger();
            }
        }
        program->FrmMain.HistoryClick();
        QApplication::processEvents();
        const QLineEdit& filter = Control<QLineEdit>(*program, "edFilter");
        // The box's frame and the room inside it before the text.
        constexpr int Margins = 12;
        EXPECT_LE(filter.fontMetrics().horizontalAdvance(filter.placeholderText()) + Margins,
                  filter.width())
            << filter.placeholderText().toStdString();
    }
}

// What the preview lists is what the next pass then does; the filter box narrows the list,
// and Clear History asks first.
TEST_F(HistoryWindow, PreviewListsExactlyWhatTheNextPassMoves) {
    WriteFile(from_ / "a.txt", "a");
    WriteFile(from_ / "b.txt", "b");
    std::unique_ptr<Program> program = Start();
    program->FrmMain.HistoryClick();

    Control<QPushButton>(*program, "btnPreview").click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return State(*program).starts_with("Preview"); }, WaitMs));
    const std::vector<std::string> foreseen = Rows(*program);
    EXPECT_EQ(
        std::set<std::string>(foreseen.begin(), foreseen.end()),
        (std::set<std::string>{"a.txt: would move", "b.txt: would move", "taken.txt: would stay"}));
    EXPECT_TRUE(fs::exists(from_ / "a.txt"));

    Pass(*program);
    Control<QPushButton>(*program, "btnReload").click();
    const std::vector<std::string> done = Rows(*program);
    EXPECT_EQ(std::set<std::string>(done.begin(), done.end()),
              (std::set<std::string>{"a.txt: moved", "b.txt: moved", "taken.txt: stayed"}));

    Control<QLineEdit>(*program, "edFilter").setText("A.T");
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"a.txt: moved"});
    Control<QLineEdit>(*program, "edFilter").setText("already in the target");
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
    // The outcome as shown, in the window's language.
    Control<QLineEdit>(*program, "edFilter").setText("Stayed");
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
    Control<QLineEdit>(*program, "edFilter").setText("moved");
    EXPECT_EQ(Rows(*program).size(), 2u);
    Control<QLineEdit>(*program, "edFilter").clear();

    Control<QPushButton>(*program, "btnClearHistory").click();
    ASSERT_TRUE(Answer(*program, "Cancel"));
    EXPECT_EQ(ReadHistory().size(), 3u);
    Control<QPushButton>(*program, "btnClearHistory").click();
    ASSERT_TRUE(Answer(*program, "Clear History"));
    EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
    EXPECT_EQ(ReadHistory().size(), 1u);
}

// Clearing keeps the problems and waits that still stand, which every pass counts on the
// status line: they stay listed among the problems, even after a restart, until they end.
TEST_F(HistoryWindow, ClearingKeepsWhatStillStands) {
    WriteFile(from_ / "a.txt", "a");
    ASSERT_EQ(AppendHistory({{"2026-12-15 10:30:00", 3, "*.log", from_.string(), to_.string(), "",
                              Outcome::Waiting, "still at work"},
                             {"2026-12-15 10:30:00", 4, "*.log", from_.string(), to_.string(), "",
                              Outcome::Failed, "the source folder does not exist"},
                             {"2026-12-15 10:31:00", 4, "*.log", from_.string(), to_.string(), "",
                              Outcome::Resolved, "ended at the next pass"}}),
              "");
    {
        std::unique_ptr<Program> program = Start();
        Pass(*program);
        program->FrmMain.HistoryClick();
        Control<QCheckBox>(*program, "chkProblemsOnly").click();
        Control<QPushButton>(*program, "btnClearHistory").click();
        ASSERT_TRUE(Answer(*program, "Clear History"));
        EXPECT_EQ(Rows(*program), std::vector<std::string>{"taken.txt: stayed"});
        Control<QCheckBox>(*program, "chkProblemsOnly").click();
        EXPECT_EQ(Rows(*program), (std::vector<std::string>{"taken.txt: stayed", ": waiting"}));
        EXPECT_TRUE(fs::exists(from_ / "taken.txt"));
    }
    std::unique_ptr<Program> restarted = Start();
    fs::remove(to_ / "taken.txt");
    Pass(*restarted);
    restarted->FrmMain.HistoryClick();
    EXPECT_EQ(Rows(*restarted),
              (std::vector<std::string>{"taken.txt: resolved", "taken.txt: moved",
                                        "taken.txt: stayed, since ended", ": waiting"}));
}

// Enter pressed in haste in either question of the window keeps everything: the history
// stays, and no file goes back.
TEST_F(HistoryWindow, EnterNeverClearsNorMovesBack) {
    WriteFile(from_ / "a.txt", "a");
    std::unique_ptr<Program> program = Start();
    Pass(*program);
    program->FrmMain.HistoryClick();
    ASSERT_EQ(ReadHistory().size(), 2u);

    Control<QPushButton>(*program, "btnClearHistory").click();
    ASSERT_TRUE(PressEnterInQuestion(*program));
    EXPECT_EQ(ReadHistory().size(), 2u);
    EXPECT_EQ(Rows(*program).size(), 2u);

    Control<QLineEdit>(*program, "edFilter").setText("a.txt");
    Table(*program).selectRow(0);
    Control<QPushButton>(*program, "btnMoveBack").click();
    ASSERT_TRUE(PressEnterInQuestion(*program));
    EXPECT_NE(State(*program), "Moving files back...");
    EXPECT_TRUE(fs::exists(to_ / "a.txt"));
    EXPECT_FALSE(fs::exists(from_ / "a.txt"));
    EXPECT_EQ(ReadHistory().size(), 2u);
}

// Red tells of a problem: a pass moved back whole, or an empty history, is told in the
// window's own colour.
TEST_F(HistoryWindow, OnlyProblemsAreToldInRed) {
    std::unique_ptr<Program> program = Start();
    const auto red = [&] {
        return Control<QLabel>(*program, "lblHistoryState").palette().color(QPalette::WindowText) ==
               QColor(Qt::red);
    };
    program->FrmMain.HistoryClick();
    EXPECT_FALSE(red()) << State(*program);

    WriteFile(from_ / "a.txt", "a");
    Pass(*program);
    Control<QLineEdit>(*program, "edFilter").setText("a.txt");
    Table(*program).selectRow(0);
    Control<QPushButton>(*program, "btnMoveBack").click();
    ASSERT_TRUE(Answer(*program, "Selected files: 1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return State(*program).starts_with("Moved back: 1."); }, WaitMs))
        << State(*program);
    EXPECT_FALSE(red());

    // One that stays is a problem.
    Pass(*program);
    WriteFile(from_ / "a.txt", "taken");
    Control<QLineEdit>(*program, "edFilter").setText("a.txt");
    Table(*program).selectRow(0);
    Control<QPushButton>(*program, "btnMoveBack").click();
    ASSERT_TRUE(Answer(*program, "Selected files: 1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return State(*program).starts_with("Moved back: 0."); }, WaitMs))
        << State(*program);
    EXPECT_TRUE(red());
}

// A preview says what would happen, a task that would fail included, and a pass that runs
// meanwhile ends it: the window shows what the pass did, and goes on showing passes live.
TEST_F(HistoryWindow, APassEndsThePreview) {
    WriteFile(folder_ / ConfigFileName,
              "[Interval]\nHour=01\n[Task2]\nFileType=*.txt\nFrom=" + from_.string() + "\nTo=" +
                  to_.string() + "\n[Task3]\nFileType=*.txt\nFrom=" + (folder_ / "card").string() +
                  "\nTo=" + to_.string() + "\n");
    WriteFile(from_ / "a.txt", "a");
    std::unique_ptr<Program> program = Start();
    // Each pass starts the movers of both tasks.
    const auto pass = [&] {
        program->FrmMain.Table().RunMovePass();
        passes_ += 2;
        return movers_.WaitUntilEnded(passes_);
    };
    program->FrmMain.HistoryClick();
    Control<QPushButton>(*program, "btnPreview").click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return State(*program).starts_with("Preview"); }, WaitMs));
    const std::vector<std::string> foreseen = Rows(*program);
    EXPECT_EQ(
        std::set<std::string>(foreseen.begin(), foreseen.end()),
        (std::set<std::string>{"a.txt: would move", "taken.txt: would stay", ": task would fail"}));

    ASSERT_TRUE(pass());
    const std::vector<std::string> done = Rows(*program);
    EXPECT_EQ(std::set<std::string>(done.begin(), done.end()),
              (std::set<std::string>{"a.txt: moved", "taken.txt: stayed", ": task failed"}));
    EXPECT_FALSE(State(*program).starts_with("Preview")) << State(*program);
    EXPECT_TRUE(Control<QPushButton>(*program, "btnMoveBack").isEnabled());

    WriteFile(from_ / "b.txt", "b");
    ASSERT_TRUE(pass());
    EXPECT_EQ(Rows(*program).size(), 4u);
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
    Control<QCheckBox>(*program, "chkProblemsOnly").click();
    EXPECT_TRUE(Rows(*program).empty());
}

// Moving a pass back, across two disks: every file unchanged since goes back to its source
// folder; one changed in the target stays there, and the window says so.
class MovingBack : public testing::CrossFileSystemFixture {
  protected:
    void SetUp() override {
        CrossFileSystemFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        from = memory / "from";
        to = disk / "to";
        fs::create_directory(from);
        fs::create_directory(to);
        WriteFile(disk / ConfigFileName, "[Interval]\nHour=01\n[Task1]\nFileType=*.jpg\nFrom=" +
                                             from.string() + "\nTo=" + to.string() + "\n");
    }

    testing::CountedMovers movers;
    fs::path from, to;
};

TEST_F(MovingBack, APassGoesBackButForAFileChangedSince) {
    testing::CurrentDirectoryScope inSettings(disk.path());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        WriteFile(from / name, name);
    }
    ProgramOptions options;
    options.start = movers.Starter();
    Program program(std::move(options));
    program.Show();
    program.FrmMain.Table().RunMovePass();
    ASSERT_TRUE(movers.WaitUntilEnded(1));
    WriteFile(to / "c.jpg", "changed since");
    program.FrmMain.HistoryClick();

    Table(program).selectRow(0);
    Control<QPushButton>(program, "btnMoveBack").click();
    ASSERT_TRUE(Answer(program, "Their whole pass: 3"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return State(program).starts_with("Moved back: 2."); }, WaitMs))
        << State(program);

    EXPECT_EQ(testing::ReadFile(from / "a.jpg"), "a.jpg");
    EXPECT_EQ(testing::ReadFile(from / "b.jpg"), "b.jpg");
    EXPECT_FALSE(fs::exists(from / "c.jpg"));
    EXPECT_EQ(testing::ReadFile(to / "c.jpg"), "changed since");
    EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 1);
    Control<QLineEdit>(program, "edFilter").setText("c.jpg");
    EXPECT_EQ(Rows(program), (std::vector<std::string>{"c.jpg: stayed", "c.jpg: moved"}));
    EXPECT_NE(Reason(program, 0).find("changed"), std::string::npos) << Reason(program, 0);
    Control<QLineEdit>(program, "edFilter").setText("a.jpg");
    EXPECT_EQ(Rows(program),
              (std::vector<std::string>{"a.jpg: moved", "a.jpg: moved, since moved back"}));
}

}  // namespace
}  // namespace tavrel
