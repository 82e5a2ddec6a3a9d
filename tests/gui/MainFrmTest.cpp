/*
 * Drives the main window over a settings file in a temporary folder and compares what its controls
 * show, what the file then holds, and which moves, questions and opened documents the fixture
 * recorded. A test that needs tasks from the start writes Config.ini before ShowWindow; tasks
 * written later are taken over by Refresh Task. Row numbers depend on the grid's shape: at
 * start-up tasks begin at row 0 and an empty row closes them, while after Refresh Task or Clean
 * Task row 0 is the header and tasks begin at row 1.
 */
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <set>

#include "HomePage.h"
#include "IniHelper.h"
#include "MainWindowTesting.h"
#include "PathSeparator.h"
#include "ProgramFolder.h"
#include "ShownText.h"
#include "UnwritableSettings.h"

namespace tavrel {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using MainWindow = testing::MainWindowTest;

// The gaps between the slots keep row and slot numbers apart: slot 2 is the first task, slot 5 the
// second. The space and the ampersand in the second task's folders test the quoting of the move
// command.
const char* const TasksInSlots2And5 =
    "[Task2]\nFileType=*.MP4\nFrom=/videos\nTo=/archive\n"
    "[Task5]\nFileType=notes.txt\nFrom=/in box\nTo=/out & old\n";

// Counts how often the show handler would run.
class CountingDialog : public QDialog {
  public:
    int shows = 0;

  protected:
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored. Only events caused by the program's own show calls count.
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (!event->spontaneous()) {
            ++shows;
        }
    }
};

// The focus chain is a ring, so the walk ends at `from` at the latest and returns it when no other
// widget qualifies. Widgets that Tab cannot reach, such as labels, and hidden ones are passed
// over.
QWidget* NextTabStop(QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (next != from && (!(next->focusPolicy() & Qt::TabFocus) || next->isHidden())) {
        next = next->nextInFocusChain();
    }
    return next;
}

TEST_F(MainWindow, ShowsItsControlsWhereTheyWereDesigned) {
    TFrmMain& window = ShowWindow();
    struct Control {
        const char* name;
        QRect place;
        const char* text;
    };
    // For the two labels only the corner of `place` is compared; the 110 by 33 of lblInterval, for
    // example, is never checked.
    const Control controls[] = {
        {"lblInterval", {10, 16, 110, 33}, "00:10:00"},
        {"btnInterval", {270, 9, 75, 25}, "Interval"},
        {"btnAddTask", {351, 9, 75, 25}, "Add Task"},
        {"lblTask", {10, 61, 26, 13}, "Task:"},
        {"sgTask", {5, 76, 424, 241}, ""},
        {"btnCleanTask", {270, 40, 75, 25}, "Clean Task"},
        {"btnRefreshTask", {351, 40, 75, 25}, "Refresh Task"},
        {"btnRunNow", {189, 9, 75, 25}, "Run now"},
        {"btnPause", {189, 40, 75, 25}, "Pause"},
    };
    for (const Control& control : controls) {
        const QWidget& widget = Find<QWidget>(control.name);
        // The grid has no "text" property, so the lookup gives an empty string, which is what its
        // entry in the table expects.
        const QString text = widget.property("text").toString();
        EXPECT_EQ(testing::Shown(text), control.text) << control.name;
        if (qobject_cast<const QLabel*>(&widget) == nullptr) {
            EXPECT_EQ(widget.geometry(), control.place) << control.name;
            continue;
        }
        // A label keeps its corner and takes the size its text needs in the font at hand.
        EXPECT_EQ(widget.pos(), control.place.topLeft()) << control.name;
        EXPECT_EQ(widget.size(), widget.sizeHint()) << control.name;
    }
    EXPECT_EQ(window.windowTitle(), "Tavrel");
    // The grid ends at 5 + 424 = 429 across and 76 + 241 = 317 down; a margin of 5 on both sides
    // makes 434 by 322.
    EXPECT_EQ(window.centralWidget()->size(), QSize(434, 322));
    EXPECT_EQ(window.font().pixelSize(), 11);
    EXPECT_FALSE(window.windowIcon().isNull());

    const QLabel& countdown = Find<QLabel>("lblInterval");
    EXPECT_EQ(countdown.toolTip(), "Remaining Time");
    EXPECT_EQ(countdown.font().pixelSize(), 27);
    EXPECT_EQ(countdown.palette().color(QPalette::WindowText), QColor(Qt::red));

    std::vector<std::string> menus;
    for (const QAction* menu : Find<QMenuBar>("MainMenu1").actions()) {
        menus.push_back(testing::Shown(menu->text()));
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"Language", "About", "Home", "History", "Task",
                                               "Options"}));
    EXPECT_EQ(testing::Shown(Find<QMenu>("Language").title()), "Language");
    EXPECT_EQ(Find<QAction>("Home").toolTip().toStdString(), HomePageAddress());

    // The first name stands again at the end, so the last of the seven pairs checks that Tab goes
    // from Pause back round to Interval.
    const char* const tabOrder[] = {"btnInterval",    "btnAddTask", "sgTask",   "btnCleanTask",
                                    "btnRefreshTask", "btnRunNow",  "btnPause", "btnInterval"};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) {
        EXPECT_EQ(NextTabStop(&Find<QWidget>(tabOrder[i]))->objectName(), tabOrder[i + 1]);
    }
}

TEST_F(MainWindow, ShowsTheTasksInBothShapesOfTheGrid) {
    WriteConfig(TasksInSlots2And5);
    ShowWindow();
    QTableWidget& grid = Grid();
    QHeaderView& header = *grid.horizontalHeader();

    // At start-up the header is the grid's fixed header and an empty row closes the table.
    EXPECT_FALSE(header.isHidden());
    EXPECT_FALSE(header.sectionsClickable()) << "a click on the header must not select";
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "From");
    EXPECT_EQ(GridRows(), (Rows{{"*.MP4", "/videos", "/archive"},
                                {"notes.txt", "/in box", "/out & old"},
                                {"", "", ""}}));
    // Slot numbers are the vertical header's texts, so they are read apart from the cells; the
    // closing row belongs to no slot and has none.
    EXPECT_EQ(SlotNumbers(), (std::vector<std::string>{"2", "5", ""}));
    EXPECT_EQ(header.sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid.columnWidth(0), 100);
    EXPECT_EQ(grid.columnWidth(1), (grid.viewport()->width() - 100) / 2)
        << "the first resize sets the folder columns";

    // Refreshed, the header is an ordinary first row, selected.
    QTest::mouseClick(&Find<QPushButton>("btnRefreshTask"), Qt::LeftButton);
    EXPECT_TRUE(header.isHidden());
    EXPECT_EQ(GridRows(), (Rows{{"File Type", "From", "To"},
                                {"*.MP4", "/videos", "/archive"},
                                {"notes.txt", "/in box", "/out & old"}}));
    EXPECT_EQ(SlotNumbers(), (std::vector<std::string>{"", "2", "5"}));
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0, {}));

    // Whole rows, ranges of them, never an edit.
    QWidget& cells = *grid.viewport();
    // Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to the
    // grid itself. The two clicks hit different columns, 2 and 0, yet both rows must be selected
    // across their whole width.
    QTest::mouseClick(&cells, Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 2)).center());
    QTest::mouseClick(&cells, Qt::LeftButton, Qt::ShiftModifier,
                      grid.visualItemRect(grid.item(2, 0)).center());
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.item(1, 0)->flags() & Qt::ItemIsEditable);
}

TEST_F(MainWindow, RefreshTaskTakesTasksAddedSinceStartUp) {
    ShowWindow();
    // With no task saved, the start-up shape is just its closing row.
    EXPECT_EQ(GridRows(), (Rows{{"", "", ""}}));
    WriteConfig(TasksInSlots2And5);
    QTest::mouseClick(&Find<QPushButton>("btnRefreshTask"), Qt::LeftButton);
    // Three rows are the header row and two tasks; the refreshed shape has no closing row.
    EXPECT_EQ(GridRows().size(), 3u);
}

// Clean Task asks first, naming how many tasks Config.ini loses; without a yes nothing goes.
TEST_F(MainWindow, CleanTaskAsksAndEmptiesTheGridAndEverySlot) {
    WriteConfig(TasksInSlots2And5);
    ShowWindow();
    answer_ = false;
    QTest::mouseClick(&Find<QPushButton>("btnCleanTask"), Qt::LeftButton);
    // The refusal must leave both places alone: the two tasks in the file, and the grid's three
    // rows, which are two tasks and the closing row.
    EXPECT_EQ(LoadTasks().size(), 2u);
    EXPECT_EQ(GridRows().size(), 3u);
    answer_ = true;
    QTest::mouseClick(&Find<QPushButton>("btnCleanTask"), Qt::LeftButton);
    EXPECT_EQ(GridRows(), (Rows{{"File Type", "From", "To"}}));
    EXPECT_TRUE(LoadTasks().empty());
    // The same question is expected twice, once for the refusal and once for the yes. Both name 2
    // tasks because the refusal removed none.
    EXPECT_EQ(questions_,
              std::vector<std::string>(2,
                                       "Remove every task from Config.ini? Tasks removed: 2. This "
                                       "cannot be undone."));
    // Nothing left to lose: no question.
    QTest::mouseClick(&Find<QPushButton>("btnCleanTask"), Qt::LeftButton);
    EXPECT_EQ(questions_.size(), 2u);
}

TEST_F(MainWindow, CleanTaskThatCannotWriteShowsTheTasksStillKept) {
    WriteConfig(TasksInSlots2And5);
    ShowWindow();
    // The guard has to live until the end of the test and be made after WriteConfig, which itself
    // needs to write to the folder. `answer_` is true by default, so the click gets past the
    // question and really tries to save.
    testing::UnwritableSettings unwritable(folder_.path());
    if (!unwritable.active()) {
        GTEST_SKIP() << "this system cannot refuse a save";
    }
    QTest::mouseClick(&Find<QPushButton>("btnCleanTask"), Qt::LeftButton);
    EXPECT_EQ(LoadTasks().size(), 2u);
    EXPECT_EQ(GridRows().size(), 3u) << "an empty grid would hide tasks that still move";
}

// The folder columns share what the file type column leaves of the room the grid gives its
// columns, beside the slot numbers and within its frame: the columns fill the grid, no scroll
// bar, however many rows.
TEST_F(MainWindow, FolderColumnsShareWhatTheFileTypeColumnLeaves) {
    TFrmMain& window = ShowWindow();
    // Whatever the window adds around its central widget is measured here and added to each width
    // below, so that the grid itself gets exactly the width under test: 424 + 10 for the margins
    // gives the designed 434.
    const int chromeWidth = window.width() - window.centralWidget()->width();
    // With its minimum size in force the window could refuse the narrow widths.
    window.setMinimumSize(0, 0);
    // 300 and 301 cover both parities of the halving. At 101 at most 1 pixel is left, which halves
    // to 0; at 60 the formula would give at most (60 - 100) / 2 = -20, so 0 is expected.
    for (const int gridWidth : {424, 300, 301, 101, 60}) {
        SCOPED_TRACE(gridWidth);
        window.resize(gridWidth + 10 + chromeWidth, window.height());
        QApplication::processEvents();
        // Everything after this rests on the grid having the width asked for, so a window that was
        // not resized as told ends the test here.
        ASSERT_EQ(Grid().width(), gridWidth);
        const int room = Grid().viewport()->width();
        // A grid narrower than the file type column would give a negative width.
        const int folderWidth = std::max((room - 100) / 2, 0);
        EXPECT_EQ(Grid().columnWidth(0), 100);
        EXPECT_EQ(Grid().columnWidth(1), folderWidth);
        EXPECT_EQ(Grid().columnWidth(2), folderWidth);
    }
    window.resize(424 + 10 + chromeWidth, window.height());
    WriteConfig(TasksInSlots2And5);
    // Twelve more tasks beside the two in the file make fifteen rows with the header, more than
    // the grid can show at its designed height.
    for (int task = 0; task < 12; ++task) {
        ASSERT_NE(AddTask("*.t" + std::to_string(task), "/in", "/out").slot, 0);
    }
    QTest::mouseClick(&Find<QPushButton>("btnRefreshTask"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Grid().verticalScrollBar()->isVisible());
    EXPECT_FALSE(Grid().horizontalScrollBar()->isVisible());
    // The vertical scroll bar takes its width from the viewport, so the folder columns must have
    // shrunk again after it appeared.
    EXPECT_EQ(Grid().columnWidth(1), (Grid().viewport()->width() - 100) / 2);
}

// The grid looks the same whatever shape it has: the header drawn as a header, never as a
// selected row, as high as the grid's own header; the row that closes the table at start-up
// not drawn; no scroll bar.
TEST_F(MainWindow, TheGridLooksTheSameInBothShapes) {
    WriteConfig(TasksInSlots2And5);
    ShowWindow();
    QTableWidget& grid = Grid();
    // Taken before the refresh, which hides this header; the header row is measured against it
    // afterwards.
    const int headerHeight = grid.horizontalHeader()->height();
    EXPECT_EQ(grid.rowCount(), 3) << "the closing row is still the table's";
    EXPECT_TRUE(grid.isRowHidden(2));
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());

    QTest::mouseClick(&Find<QPushButton>("btnRefreshTask"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(grid.selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(grid.rowHeight(0), headerHeight);
    // Each call draws the first header cell anew, so its look can be compared before and after the
    // selection moves.
    const auto headerRow = [&] {
        return grid.viewport()->grab(grid.visualItemRect(grid.item(0, 0))).toImage();
    };
    const QImage selected = headerRow();
    const QRgb highlight = grid.palette().color(QPalette::Highlight).rgb();
    // One pixel in the highlight colour would show that the row is painted as selected. The
    // assertion ends the test at the first such pixel instead of reporting each of them.
    for (int y = 0; y < selected.height(); ++y) {
        for (int x = 0; x < selected.width(); ++x) {
            ASSERT_NE(selected.pixel(x, y), highlight) << x << "," << y;
        }
    }
    // Moves the selection off the header to the first task. The header must look the same to the
    // pixel, and row 2, examined next, stays unselected.
    grid.setCurrentCell(1, 0);
    EXPECT_EQ(headerRow(), selected);
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    // The tasks under it are drawn as before: a cell shows its text.
    const QImage task =
        grid.viewport()->grab().toImage().copy(grid.visualItemRect(grid.item(2, 0)));
    // Text on a background gives at least two colours, while a cell painted without its text would
    // give one.
    std::set<QRgb> colours;
    for (int y = 0; y < task.height(); ++y) {
        for (int x = 0; x < task.width(); ++x) {
            colours.insert(task.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 1u) << "an empty cell";
}

TEST_F(MainWindow, ButtonsFollowTheTopRightAndTheGridEverySide) {
    TFrmMain& window = ShowWindow();
    // The 100 pixels of width move the buttons, 351 to 451 for Add Task, and widen the grid from
    // 424 to 524. The 50 of height go to the grid alone, from 241 to 291, and the task label stays
    // put.
    window.resize(window.size() + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(Find<QWidget>("btnAddTask").geometry(), QRect(451, 9, 75, 25));
    EXPECT_EQ(Find<QWidget>("btnCleanTask").geometry(), QRect(370, 40, 75, 25));
    EXPECT_EQ(Grid().geometry(), QRect(5, 76, 524, 291));
    EXPECT_EQ(Find<QWidget>("lblTask").geometry().topLeft(), QPoint(10, 61));
}

TEST_F(MainWindow, CountdownReachingZeroStartsOneMovePerTask) {
    WriteConfig(std::string("[Interval]\nHour=00\nMinute=00\nSecond=02\n") + TasksInSlots2And5);
    TFrmMain& window = ShowWindow();
    QTimer* timer = window.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);

    QLabel& countdown = Find<QLabel>("lblInterval");
    EXPECT_EQ(countdown.text(), "00:00:02");
    // The tick is called directly, and the test runs no event loop after ShowWindow, so it need
    // not wait for real seconds. From 00:00:02 the first call only counts down; the second reaches
    // zero, starts the moves and puts the interval back in the same step.
    window.Timer1Timer();
    EXPECT_EQ(countdown.text(), "00:00:01");
    EXPECT_TRUE(moves_.empty());
    window.Timer1Timer();
    EXPECT_EQ(countdown.text(), "00:00:02") << "the interval starts again at zero";
    const std::string separator(1, PathSeparator);
    // The moves come in slot order. Source and target are each quoted, so "/in box" and "/out &
    // old" each stay one argument. The text is the same on every platform but for the separator,
    // as the moves are only recorded.
    EXPECT_EQ(moves_, (std::vector<std::string>{
                          "cmd.exe /c Move \"/videos" + separator + "*.MP4\" \"/archive\"",
                          "cmd.exe /c Move \"/in box" + separator + "notes.txt\" \"/out & old\"",
                      }));
}

TEST_F(MainWindow, OpensEachDialogOnceAndThenOnlyRaisesIt) {
    TFrmMain& window = ShowWindow();
    // These dialogs live on the test's stack and the window gets only their addresses, so it must
    // not delete them.
    CountingDialog about, interval, addTask;
    window.SetDialogs({[&about] { return &about; }, [&interval] { return &interval; },
                       [&addTask] { return &addTask; }});
    struct Case {
        std::function<void()> open;
        CountingDialog* dialog;
    };
    const Case cases[] = {
        {[&] { QTest::mouseClick(&Find<QPushButton>("btnAddTask"), Qt::LeftButton); }, &addTask},
        {[&] { QTest::mouseClick(&Find<QPushButton>("btnInterval"), Qt::LeftButton); }, &interval},
        {[&] { Find<QAction>("About").trigger(); }, &about},
    };
    // Opening twice must give one show event, as the second call finds the dialog visible. After
    // closing, the next opening brings the count to 2.
    for (const Case& c : cases) {
        c.open();
        c.open();
        EXPECT_TRUE(c.dialog->isVisible());
        EXPECT_EQ(c.dialog->shows, 1);
        c.dialog->close();
        c.open();
        EXPECT_EQ(c.dialog->shows, 2) << "a dialog closed in between is shown afresh";
    }
}

TEST_F(MainWindow, HomeOpensTheGuideBesideTheProgram) {
    ShowWindow();
    Find<QAction>("Home").trigger();
    ASSERT_EQ(opened_.size(), 1u);
    // Read back rather than spelt out: Windows addresses a drive as file:///C:/...
    const QUrl address(QString::fromStdString(opened_[0]));
    EXPECT_EQ(address.scheme(), "file");
    // Both sides are compared as paths, and the address goes through UTF-16, so a folder name
    // outside the local code page is not garbled on Windows.
    EXPECT_EQ(std::filesystem::path(address.toLocalFile().toStdU16String()),
              ProgramFolder() / "guide.html");
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "guide.html"));
}

}  // namespace
}  // namespace tavrel
