#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "CountedMovers.h"
#include "Program.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// The program over real folders, its movers real ones: each slot's files go only when
// that slot is moved, and the settings file changes only in that slot's lines. The
// interval is too long for the countdown to run a pass meanwhile.
class OneTaskAtATime : public ::testing::Test {
  protected:
    OneTaskAtATime() {
        for (const char* name : {"in", "out", "other"}) {
            fs::create_directory(folder_ / name);
        }
        WriteFile(folder_ / "in" / "clip.mp4", "clip");
        WriteFile(folder_ / "in" / "photo.jpg", "photo");
        config_ = "; mine\n[Interval]\nHour=01\n[Task1]\nFileType=*.mp4\nFrom=" + In() +
                  "\nTo=" + Out() + "\n[Task4]\nFileType=*.jpg\nFrom=" + In() + "\nTo=" + Out() +
                  "\n";
        WriteFile(folder_ / "Config.ini", config_);
        program_.Show();
        QApplication::processEvents();
    }
    // A mover still at work would record its end into the history of whatever folder is
    // current by then: the next test's.
    ~OneTaskAtATime() override { EXPECT_TRUE(movers_.WaitUntilAllEnded()); }
    std::string In() const { return (folder_ / "in").string(); }
    std::string Out() const { return (folder_ / "out").string(); }
    // Acts on the grid's row of `row` as the keys do.
    void Press(int row, QKeyCombination key) {
        QTableWidget& grid = *program_.FrmMain.findChild<QTableWidget*>("sgTask");
        program_.FrmMain.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&program_.FrmMain));
        grid.setFocus();
        grid.setCurrentCell(row, 0);
        QTest::keyClick(&grid, key.key(), key.keyboardModifiers());
    }
    // Lets the movers end; true once `file` exists.
    static bool Arrives(const fs::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
            QTest::qWait(20);
        }
        return fs::exists(file);
    }
    // Waits for the program's first pass to end, as the window tells it.
    bool FirstPassEnds() {
        const QLabel& last = *program_.FrmMain.findChild<QLabel*>("lblLastPass");
        const QString none = last.text();
        return QTest::qWaitFor([&] { return last.text() != none; }, 20000);
    }

    // Every question answered yes, no tray, no start at login; the movers counted.
    ProgramOptions Answered() const {
        ProgramOptions options;
        options.start = movers_.Starter();
        options.desktop = {
            [](QWidget&, const QString&, const QString&, const QString&) { return true; },
            [] { return false; }, LoginStart(QString())};
        return options;
    }

    testing::CountedMovers movers_;
    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
    std::string config_;
    Program program_{Answered()};
};

TEST_F(OneTaskAtATime, MoveNowMovesThatTasksFilesAlone) {
    Press(1, Qt::CTRL | Qt::Key_M);
    ASSERT_TRUE(Arrives(folder_ / "out" / "photo.jpg"));
    EXPECT_TRUE(fs::exists(folder_ / "in" / "clip.mp4"));
    EXPECT_EQ(ReadFile(folder_ / "Config.ini"), config_);
}

TEST_F(OneTaskAtATime, APausedTaskWaitsUntilResumed) {
    Press(0, Qt::Key_Space);
    program_.FrmMain.btnRunNowClick();
    ASSERT_TRUE(FirstPassEnds());
    EXPECT_TRUE(fs::exists(folder_ / "out" / "photo.jpg"));
    EXPECT_TRUE(fs::exists(folder_ / "in" / "clip.mp4")) << "a paused task moves nothing";
    EXPECT_EQ(ReadFile(folder_ / "Config.ini"),
              "; mine\n[Interval]\nHour=01\n[Task1]\nFileType=*.mp4\nFrom=" + In() +
                  "\nTo=" + Out() + "\nPaused=1\n[Task4]\nFileType=*.jpg\nFrom=" + In() +
                  "\nTo=" + Out() + "\n");
    Press(0, Qt::Key_Space);
    program_.FrmMain.btnRunNowClick();
    EXPECT_TRUE(Arrives(folder_ / "out" / "clip.mp4"));
}

TEST_F(OneTaskAtATime, ARemovedTaskMovesNoMore) {
    Press(0, Qt::Key_Delete);
    EXPECT_EQ(ReadFile(folder_ / "Config.ini"),
              "; mine\n[Interval]\nHour=01\n[Task1]\nFileType=\nFrom=\nTo=\n[Task4]\nFileType=*.jpg"
              "\nFrom=" +
                  In() + "\nTo=" + Out() + "\n");
    program_.FrmMain.btnRunNowClick();
    ASSERT_TRUE(FirstPassEnds());
    EXPECT_TRUE(fs::exists(folder_ / "out" / "photo.jpg"));
    EXPECT_TRUE(fs::exists(folder_ / "in" / "clip.mp4"));
}

TEST_F(OneTaskAtATime, AnEditedTaskMovesWhereItNowSays) {
    Press(0, Qt::Key_F2);
    ASSERT_TRUE(program_.FrmAddTask().isVisible());
    const std::string other = (folder_ / "other").string();
    program_.FrmAddTask().findChild<QLineEdit*>("edTo")->setText(QString::fromStdString(other));
    QTest::mouseClick(program_.FrmAddTask().findChild<QPushButton*>("btnSaveTask"), Qt::LeftButton);
    EXPECT_EQ(ReadFile(folder_ / "Config.ini"),
              "; mine\n[Interval]\nHour=01\n[Task1]\nFileType=*.mp4\nFrom=" + In() + "\nTo=" +
                  other + "\n[Task4]\nFileType=*.jpg\nFrom=" + In() + "\nTo=" + Out() + "\n");
    Press(0, Qt::CTRL | Qt::Key_M);
    EXPECT_TRUE(Arrives(folder_ / "other" / "clip.mp4"));
}

}  // namespace
}  // namespace tavrel
