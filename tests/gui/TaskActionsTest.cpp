#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "AddTaskFrm.h"
#include "IniHelper.h"
#include "MainWindowTesting.h"
#include "PathSeparator.h"
#include "ShownText.h"

namespace tavrel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Three tasks among comments and a section of the user's, each slot changed on its own.
const std::string HandKept =
    "; my tasks\n"
    "[Task2]\nFileType=*.MP4\nFrom=/videos\nTo=/archive\n"
    "[Mine]\nKeep=this\n"
    "[Task5]\nFileType=notes.txt\nFrom=/in box\nTo=/out\n"
    "[Task7]\nFileType=*.jpg\nFrom=/camera\nTo=/photos\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The window over a hand-kept Config.ini, with the Add Task dialog beside it and the grid
// holding the keyboard's focus.
class TaskActions : public testing::MainWindowTest {
  protected:
    TFrmMain& Show() {
        WriteConfig(HandKept);
        TFrmMain& window = ShowWindow();
        window.SetDialogs({nullptr, nullptr, [this] { return &addTask_; }, nullptr});
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        Grid().setFocus();
        return window;
    }
    void Press(int row, QKeyCombination key) {
        Grid().setCurrentCell(row, 0);
        QTest::keyClick(&Grid(), key.key(), key.keyboardModifiers());
        QApplication::processEvents();
    }
    std::string Config() const { return testing::ReadFile(folder_ / "Config.ini"); }
    bool Greyed(int row) const { return !Grid().item(row, 0)->toolTip().isEmpty(); }

    // The tasks' folders do not exist here: saving them is said yes to.
    TFrmAddTask addTask_{
        [] { return std::string("English"); },
        [](QWidget*, const QString&, const QString&) { return std::nullopt; },
        [](QWidget&, const QString&, const QString&, const QString&) { return true; }};
};

// Delete removes the task of the current row, once the user said yes; only that slot's
// lines change.
TEST_F(TaskActions, DeleteRemovesOneTaskAfterAskingAndKeepsEveryOtherLine) {
    Show();
    answer_ = false;
    Press(1, Qt::Key_Delete);
    EXPECT_EQ(Config(), HandKept);
    answer_ = true;
    Press(1, Qt::Key_Delete);
    EXPECT_EQ(questions_,
              std::vector<std::string>(
                  2, "Remove task 5 (notes.txt from /in box to /out) from Config.ini?"));
    EXPECT_EQ(Config(), Replaced(HandKept, "FileType=notes.txt\nFrom=/in box\nTo=/out",
                                 "FileType=\nFrom=\nTo="));
    EXPECT_EQ(
        GridRows(),
        (Rows{{"*.MP4", "/videos", "/archive"}, {"*.jpg", "/camera", "/photos"}, {"", "", ""}}));
    EXPECT_EQ(SlotNumbers(), (std::vector<std::string>{"2", "7", ""}));
    EXPECT_EQ(Find<QLabel>("lblNote").text(), "") << "the grid and the file agree";
}

// Space pauses the current task and resumes it: a paused task stays out of the countdown's
// passes and Run now's, and Ctrl+M moves it alone all the same.
TEST_F(TaskActions, SpacePausesAndResumesAndCtrlMMovesOneTask) {
    TFrmMain& window = Show();
    Press(0, Qt::Key_Space);
    EXPECT_EQ(Config(), Replaced(HandKept, "To=/archive\n", "To=/archive\nPaused=1\n"));
    EXPECT_TRUE(Greyed(0));
    EXPECT_FALSE(Greyed(1));
    EXPECT_TRUE(Find<QAction>("ResumeTask").isVisible());
    EXPECT_FALSE(Find<QAction>("PauseTask").isVisible());

    const std::string separator(1, PathSeparator);
    window.btnRunNowClick();
    EXPECT_EQ(moves_, (std::vector<std::string>{
                          "cmd.exe /c Move \"/in box" + separator + "notes.txt\" \"/out\"",
                          "cmd.exe /c Move \"/camera" + separator + "*.jpg\" \"/photos\""}));
    moves_.clear();
    Press(0, Qt::CTRL | Qt::Key_M);
    EXPECT_EQ(moves_, std::vector<std::string>{"cmd.exe /c Move \"/videos" + separator +
                                               "*.MP4\" \"/archive\""});

    Press(0, Qt::Key_Space);
    EXPECT_EQ(Config(), Replaced(HandKept, "To=/archive\n", "To=/archive\nPaused=\n"));
    EXPECT_FALSE(Greyed(0));
}

// Return, or a double-click, opens the Add Task dialog on the task; Save stores it into
// the same slot and the grid shows it at once.
TEST_F(TaskActions, ReturnAndDoubleClickEditTheTaskInItsSlot) {
    Show();
    Press(2, Qt::Key_Return);
    ASSERT_TRUE(addTask_.isVisible());
    EXPECT_EQ(addTask_.windowTitle(), "Edit Task 7");
    EXPECT_EQ(addTask_.findChild<QLineEdit*>("edFrom")->text(), "/camera");
    addTask_.close();

    QWidget& cells = *Grid().viewport();
    const QPoint firstRow = Grid().visualItemRect(Grid().item(0, 1)).center();
    // As the window system reports a double-click: a click, then the second press.
    QTest::mouseClick(&cells, Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(&cells, Qt::LeftButton, {}, firstRow);
    ASSERT_TRUE(addTask_.isVisible());
    EXPECT_EQ(addTask_.windowTitle(), "Edit Task 2");
    addTask_.findChild<QLineEdit*>("edTo")->setText("/old videos ");
    QTest::mouseClick(addTask_.findChild<QPushButton*>("btnSaveTask"), Qt::LeftButton);
    EXPECT_EQ(Config(), Replaced(HandKept, "To=/archive", "To=/old videos"));
    EXPECT_EQ(GridRows()[0], (std::vector<std::string>{"*.MP4", "/videos", "/old videos"}));
}

// The context menu offers what the keys do, for the row clicked; the header and the
// closing row offer nothing.
TEST_F(TaskActions, ContextMenuActsOnTheRowClicked) {
    Show();
    emit Grid().customContextMenuRequested(Grid().visualItemRect(Grid().item(1, 0)).center());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> items;
    for (const QAction* action : popup->actions()) {
        if (action->isVisible()) {
            items.push_back(testing::Shown(action->text()) + (action->isEnabled() ? "" : " (off)"));
        }
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Edit...", "Pause", "Move now", "Remove..."}));
    EXPECT_EQ(Grid().currentRow(), 1);
    popup->close();

    // Below the tasks: the closing row, not drawn, and the grid's empty room.
    const QRect last = Grid().visualItemRect(Grid().item(2, 0));
    emit Grid().customContextMenuRequested(last.center() + QPoint(0, last.height()));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Grid().setCurrentCell(3, 0);
    EXPECT_FALSE(Find<QAction>("RemoveTask").isEnabled());
}

// A slot that holds another task by now (edited by hand meanwhile) is left alone, and the
// window says the grid is behind the file.
TEST_F(TaskActions, ASlotChangedMeanwhileIsLeftAloneAndNoted) {
    TFrmMain& window = Show();
    const std::string edited = Replaced(HandKept, "From=/camera", "From=/phone");
    WriteConfig(edited);
    Press(2, Qt::Key_Space);
    EXPECT_EQ(Config(), edited);
    const QLabel& note = Find<QLabel>("lblNote");
    EXPECT_TRUE(note.isVisible());
    EXPECT_TRUE(note.text().endsWith(" Changed meanwhile: Refresh Task first!"))
        << note.text().toStdString();
    window.btnRefreshTaskClick();
    EXPECT_FALSE(note.isVisible());
}

}  // namespace
}  // namespace tavrel
