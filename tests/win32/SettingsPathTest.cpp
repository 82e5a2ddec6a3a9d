#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "CurrentDirectory.h"
#include "IniHelper.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::CurrentDirectoryScope;
using testing::TemporaryFolder;
using testing::Utf8Path;

// A drive root standing for an empty folder of its own, for the life of the object. On
// Windows a free letter is mapped to a scratch folder, as "subst" does. Wine maps drives
// only through its prefix, so a run under Wine names such a drive in TAVREL_TEST_DRIVE.
class ScratchDrive {
  public:
    ScratchDrive() {
        const wchar_t* given = ::_wgetenv(L"TAVREL_TEST_DRIVE");
        if (given != nullptr && *given != L'\0') {
            root_ = std::wstring(given) + L"\\";
            return;
        }
        const DWORD used = ::GetLogicalDrives();
        for (wchar_t letter = L'Y'; letter >= L'M'; --letter) {
            const std::wstring name = {letter, L':'};
            if ((used & (1u << (letter - L'A'))) == 0 &&
                ::DefineDosDeviceW(0, name.c_str(), folder_.path().c_str())) {
                mapped_ = name;
                root_ = name + L"\\";
                return;
            }
        }
    }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;
    ~ScratchDrive() {
        if (!mapped_.empty()) {
            ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, mapped_.c_str(), nullptr);
        } else if (!root_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(root() / "Config.ini", ignored);
        }
    }

    std::filesystem::path root() const { return root_; }
    // False when no drive could be had, or it does not lead to its folder.
    bool usable() const { return std::filesystem::is_directory(root_); }

  private:
    TemporaryFolder folder_;
    std::wstring mapped_;
    std::wstring root_;
};

TEST(SettingsPath, DriveRootAsCurrentFolderGivesADoubledSeparatorThatStillWorks) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.usable()) << "map a drive to an empty folder in TAVREL_TEST_DRIVE";
    CurrentDirectoryScope scope(drive.root());

    const std::optional<std::string> current = CurrentDirectory();
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->back(), '\\') << *current;

    ASSERT_TRUE(WriteInterval("01", "02", "03"));
    EXPECT_EQ(AddTask("*.MP4", "C:\\In", "D:\\Out").slot, 1);
    EXPECT_EQ(ReadInterval(), (Interval{"01", "02", "03"}));
    EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*.MP4", "C:\\In", "D:\\Out"}}));
    // The file is the drive's own, and no temporary file stays beside it.
    EXPECT_NE(testing::ReadFile(drive.root() / "Config.ini").find("Hour=01"), std::string::npos);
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
        CurrentDirectoryScope scope(folder);

        const std::optional<std::string> current = CurrentDirectory();
        ASSERT_TRUE(current.has_value());
        EXPECT_EQ(Utf8Path(*current), folder);

        const std::string from = "C:\\" + name;
        const std::string to = "\\\\server\\" + name + "\\out";
        ASSERT_EQ(AddTask("*." + name, from, to).status, AddTaskStatus::Stored);
        EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*." + name, from, to}}));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Config.ini"));
    }
}

}  // namespace
}  // namespace tavrel
