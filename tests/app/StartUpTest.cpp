#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Program.h"
#include "StartUp.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

TEST(StartUp, ClosingTheMainWindowEndsTheProgramWhileDialogsAreOpen) {
    testing::TemporaryFolder folder;
    testing::CurrentDirectoryScope inFolder(folder.path());
    Program program;
    for (const QWidget* window :
         std::initializer_list<const QWidget*>{&program.FrmMain, &program.FrmAbout(),
                                               &program.FrmInterval(), &program.FrmAddTask()}) {
        EXPECT_TRUE(window->isHidden()) << window->objectName().toStdString();
    }
    program.Show();
    QTimer::singleShot(0, [&program] {
        program.FrmMain.btnAddTaskClick();
        program.FrmMain.AboutClick();
        EXPECT_TRUE(program.FrmAddTask().isVisible());
        EXPECT_TRUE(program.FrmAbout().isVisible());
        program.FrmMain.close();
    });
    // Should the loop go on, this ends it with a failure instead of hanging the test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
}

// Only the main window is made at start-up; a broken saved interval is told then all the
// same, before the main window shows, and not again when the Interval dialog is opened.
TEST(StartUp, TellsOfABrokenSavedIntervalBeforeTheMainWindowShowsAndOnlyOnce) {
    testing::TemporaryFolder folder;
    testing::CurrentDirectoryScope inFolder(folder.path());
    testing::WriteFile(folder / "Config.ini", "[Interval]\nHour=1\nMinute=ab\n");
    std::vector<std::string> told;
    ProgramOptions options;
    options.showError = [&told](const QString& text) { told.push_back(text.toStdString()); };
    Program program(std::move(options));
    EXPECT_EQ(told, std::vector<std::string>{"''ab'' is not a valid integer value."});
    EXPECT_EQ(program.FrmInterval.Made(), nullptr);
    EXPECT_EQ(program.FrmHistory.Made(), nullptr);

    program.Show();
    program.FrmMain.btnIntervalClick();
    EXPECT_TRUE(program.FrmInterval().isVisible());
    EXPECT_EQ(told.size(), 1u);
}

// The settings folder an installer names on the command line (the user's own) is made at
// the first start, so the settings never land beside the program; a folder whose parent
// is missing too is told and not made.
TEST(StartUp, ANamedSettingsFolderIsMadeAtTheFirstStartWhenOnlyItIsMissing) {
    testing::TemporaryFolder folder;
    const std::filesystem::path settings = folder / "Tavrel";
    const std::filesystem::path orphan = folder / "gone" / "Tavrel";
    const std::filesystem::path before = std::filesystem::current_path();
    {
        StartUp start;
        EXPECT_EQ(start.Begin({"tavrel", "--settings-folder",
                               QString::fromStdU16String(settings.u16string())}),
                  std::nullopt);
        EXPECT_TRUE(std::filesystem::is_directory(settings));
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), settings));
        std::filesystem::current_path(before);
    }
    StartUp start;
    EXPECT_EQ(
        start.Begin({"tavrel", "--settings-folder", QString::fromStdU16String(orphan.u16string())}),
        1);
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
}  // namespace tavrel
