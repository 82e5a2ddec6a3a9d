/*
 * Runs the whole program in an event loop and closes its main window while two dialogs are still
 * open, expecting the loop to end with exit code 0.
 */
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "Program.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

TEST(StartUp, ClosingTheMainWindowEndsTheProgramWhileDialogsAreOpen) {
    testing::TemporaryFolder folder;
    testing::CurrentDirectoryScope inFolder(folder.path());
    Program program;
    for (const QWidget* window : std::initializer_list<const QWidget*>{
             &program.FrmMain, &program.FrmAbout, &program.FrmInterval, &program.FrmAddTask}) {
        EXPECT_TRUE(window->isHidden()) << window->objectName().toStdString();
    }
    program.Show();
    // Queued with no delay, this runs once exec() below has started the loop; a quit asked for
    // before that would be lost and the loop would go on.
    QTimer::singleShot(0, [&program] {
        program.FrmMain.btnAddTaskClick();
        program.FrmMain.AboutClick();
        EXPECT_TRUE(program.FrmAddTask.isVisible());
        EXPECT_TRUE(program.FrmAbout.isVisible());
        program.FrmMain.close();
    });
    // Should the loop go on, this ends it with a failure instead of hanging the test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace tavrel
