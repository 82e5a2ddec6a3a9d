/*
 * Checks that the settings functions, which take no path, work on Config.ini in the process's
 * current folder. Each test enters a folder through a CurrentDirectoryScope, stores settings,
 * reads them back and looks for the file there. The folders are a drive's root and ones with names
 * outside ASCII.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "CurrentDirectory.h"
#include "IniHelper.h"
#include "MappedDrive.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::CurrentDirectoryScope;
using testing::TemporaryFolder;
using testing::Utf8Path;

TEST(SettingsPath, DriveRootAsCurrentFolderGivesADoubledSeparatorThatStillWorks) {
    testing::MappedDrive drive(L"TAVREL_TEST_DRIVE");
    ASSERT_TRUE(drive.usable()) << "map a drive to an empty folder in TAVREL_TEST_DRIVE";
    // The destructor also runs when an ASSERT returns early, so no Config.ini stays on the drive
    // to upset a later run.
    struct Cleanup {
        std::filesystem::path file;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } cleanup{drive.root() / "Config.ini"};
    CurrentDirectoryScope scope(drive.root());

    const std::optional<std::string> current = CurrentDirectory();
    ASSERT_TRUE(current.has_value());
    // A root keeps its final backslash, as in Z:\, so adding a separator and the name gives
    // Z:\\Config.ini.
    EXPECT_EQ(current->back(), '\\') << *current;

    ASSERT_TRUE(WriteInterval("01", "02", "03"));
    EXPECT_EQ(AddTask("*.MP4", "C:\\In", "D:\\Out").slot, 1);
    EXPECT_EQ(ReadInterval(), (Interval{"01", "02", "03"}));
    EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*.MP4", "C:\\In", "D:\\Out"}}));
    // The file is the drive's own, and no temporary file stays beside it.
    EXPECT_NE(testing::ReadFile(drive.root() / "Config.ini").find("Hour=01"), std::string::npos);
    // Holds only if the folder was empty at the start.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.root()), {}), 1);
}

TEST(SettingsPath, NonAsciiFolderNamesRoundTrip) {
    const std::vector<std::string> names = {
        "Vidéos", "中文目录", "Ärger & (Kopie) 100%", "Ελληνικά ñ", "emoji 😀 folder",
    };
    TemporaryFolder scratch;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::filesystem::path folder = scratch / Utf8Path(name);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        // Ends with each round, before scratch is destroyed, since Windows does not remove a
        // folder that is a process's current one.
        CurrentDirectoryScope scope(folder);

        const std::optional<std::string> current = CurrentDirectory();
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(Utf8Path(*current), folder);

        // The name also goes into the stored values, so the file's content must keep it too.
        const std::string from = "C:\\" + name;
        const std::string to = "\\\\server\\" + name + "\\out";
        ASSERT_EQ(AddTask("*." + name, from, to).status, AddTaskStatus::Stored);
        EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*." + name, from, to}}));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Config.ini"));
    }
}

}  // namespace
}  // namespace tavrel
