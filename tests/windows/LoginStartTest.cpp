#include "LoginStart.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

#include "TemporaryFolder.h"

namespace tavrel {
namespace {

#ifndef _WIN32
struct EntryCase {
    QString program, folder;
    const char* exec;  // as written in the entry
    const char* path;
};

// The program is one argument of Exec, quoted and escaped by the desktop entry rules
// where its name needs it; the folder is a plain string value.
const EntryCase Entries[] = {
    {"/usr/lib/tavrel/tavrel", "/home/ana/.config/tavrel", "/usr/lib/tavrel/tavrel",
     "/home/ana/.config/tavrel"},
    {"/opt/my apps/tavrel", "/srv/drop box", "\"/opt/my apps/tavrel\"", "/srv/drop box"},
    {"/opt/100%/ta\"v$rel\\x", "/srv/a\\b\tc", "\"/opt/100%%/ta\\\\\"v\\\\$rel\\\\\\\\x\"",
     "/srv/a\\\\b\\tc"},
};

TEST(LoginStart, TheAutostartEntryNamesProgramAndFolderAsTheRulesSpellThem) {
    for (const EntryCase& c : Entries) {
        const std::string entry = AutostartEntry(c.program, c.folder).toStdString();
        EXPECT_NE(entry.find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find(std::string("\nPath=") + c.path + "\n"), std::string::npos) << entry;
    }
}

TEST(LoginStart, TheAutostartEntryPassesTheDesktopEntryValidator) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    }
    testing::TemporaryFolder folder;
    const LoginStart start(QString::fromStdString((folder / "autostart").string()));
    for (const EntryCase& c : Entries) {
        SCOPED_TRACE(c.program.toStdString());
        ASSERT_TRUE(start.Start(c.program, c.folder));
        EXPECT_TRUE(start.StartsIn(c.program, c.folder));
        EXPECT_FALSE(start.StartsIn(c.program, c.folder + "/other"));
        QProcess validate;
        validate.start(
            validator,
            {QString::fromStdString((folder / "autostart" / "tavrel.desktop").string())});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        EXPECT_EQ(validate.readAllStandardOutput().toStdString(), "");
    }
    ASSERT_TRUE(start.Stop());
    EXPECT_FALSE(std::filesystem::exists(folder / "autostart" / "tavrel.desktop"));
    EXPECT_TRUE(start.Stop()) << "nothing to remove is no failure";
}
#else
// Windows reads a command line back by its own rules: a backslash before a closing quote
// escapes it unless doubled.
TEST(LoginStart, TheRunCommandNamesProgramAndFolderAsWindowsReadsThem) {
    EXPECT_EQ(LoginCommand("C:/Program Files/Tavrel/tavrel.exe", "C:/Users/ana/My Tavrel"),
              "\"C:\\Program Files\\Tavrel\\tavrel.exe\" --settings-folder "
              "\"C:\\Users\\ana\\My Tavrel\"");
    EXPECT_EQ(LoginCommand("C:\\Tavrel\\tavrel.exe", "D:\\"),
              "\"C:\\Tavrel\\tavrel.exe\" --settings-folder \"D:\\\\\"");
}
#endif

}  // namespace
}  // namespace tavrel
