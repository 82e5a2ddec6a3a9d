#include "IniHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ProfileFile.h"
#include "ReadOnlyFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Every test runs in a fresh current directory, where the settings file lives.
class Settings : public ::testing::Test {
  protected:
    std::filesystem::path ConfigFile() const { return folder_ / ConfigFileName; }
    void WriteConfig(const std::string& content) const { WriteFile(ConfigFile(), content); }
    std::string SlotsFile(int occupied) const {
        std::string content;
        for (int slot = 1; slot <= occupied; ++slot) {
            content += "[Task" + std::to_string(slot) + "]\nFileType=*.t" + std::to_string(slot) +
                       "\nFrom=/a\nTo=/b\n";
        }
        return content;
    }

    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
};

TEST_F(Settings, NoFileMeansTenMinutesAndNoTasks) {
    const Interval interval = ReadInterval();
    EXPECT_EQ(interval.hour, "00");
    EXPECT_EQ(interval.minute, "10");
    EXPECT_EQ(interval.second, "00");
    EXPECT_TRUE(LoadTasks().empty());
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(Settings, ValuesComeBackUncheckedAndDefaultsLoseTrailingBlanks) {
    WriteConfig("[Interval]\nHour=7\nMinute=abc\n");
    const Interval interval = ReadInterval();
    EXPECT_EQ(interval.hour, "7");
    EXPECT_EQ(interval.minute, "abc");
    EXPECT_EQ(interval.second, "00");
    EXPECT_EQ(ReadConfigValue("Interval", "Absent", "x  \t"), "x");
    EXPECT_EQ(ReadConfigValue("Interval", "Absent", " "), "");
}

TEST_F(Settings, IntervalRoundTripsInKeyOrder) {
    ASSERT_TRUE(WriteInterval("48", "05", "09"));
    EXPECT_EQ(ReadFile(ConfigFile()), "[Interval]\nHour=48\nMinute=05\nSecond=09\n");
}

TEST_F(Settings, LoadTasksListsOccupiedSlotsInSlotOrder) {
    WriteConfig(
        "[Task5]\nFileType=*.MP4\nFrom=/in\nTo=/out\n"
        "[Task2]\nFileType=a.txt\n"
        "[Task3]\nFileType=   \nFrom=/x\nTo=/y\n"
        "[Task21]\nFileType=*.never\n"
        "[Task0]\nFileType=*.never\n");
    const std::vector<Task> expected = {{"a.txt", "", ""}, {"*.MP4", "/in", "/out"}};
    EXPECT_EQ(LoadTasks(), expected);
}

TEST_F(Settings, AddTaskTakesTheFirstFreeSlot) {
    WriteConfig("[Task3]\nFileType=*.c\n[Task1]\nFileType=\nFrom=/stale\nTo=/stale\n");
    const AddTaskResult first = AddTask("*.MP4", "/in", "/out");
    EXPECT_EQ(first.status, AddTaskStatus::Stored);
    EXPECT_EQ(first.slot, 1);
    const AddTaskResult second = AddTask("*.MP4", "/in", "/out");
    EXPECT_EQ(second.slot, 2);
    const std::vector<Task> expected = {
        {"*.MP4", "/in", "/out"}, {"*.MP4", "/in", "/out"}, {"*.c", "", ""}};
    EXPECT_EQ(LoadTasks(), expected);
}

TEST_F(Settings, BlankFileTypeIsStoredButLeavesTheSlotFree) {
    ASSERT_EQ(AddTask("  ", "/in", "/out").slot, 1);
    EXPECT_EQ(ReadFile(ConfigFile()), "[Task1]\nFileType=  \nFrom=/in\nTo=/out\n");
    EXPECT_TRUE(LoadTasks().empty());
    EXPECT_EQ(AddTask("*.x", "/a", "/b").slot, 1);
}

TEST_F(Settings, AllSlotsTakenWritesNothing) {
    WriteConfig(SlotsFile(MaxTaskSlots));
    const AddTaskResult result = AddTask("*.x", "/a", "/b");
    EXPECT_EQ(result.status, AddTaskStatus::AllSlotsTaken);
    EXPECT_EQ(result.slot, 0);
    EXPECT_EQ(ReadFile(ConfigFile()), SlotsFile(MaxTaskSlots));
}

TEST_F(Settings, ClearAllTasksLeavesTwentyEmptySlots) {
    WriteConfig("[Interval]\nHour=01\n" + SlotsFile(3));
    ASSERT_TRUE(ClearAllTasks());
    EXPECT_TRUE(LoadTasks().empty());
    EXPECT_EQ(ReadConfigValue("Interval", "Hour", ""), "01");
    const ProfileSnapshot file = ProfileSnapshot::Load(ConfigFile());
    for (int slot = 1; slot <= MaxTaskSlots; ++slot) {
        for (const char* key : {"FileType", "From", "To"}) {
            EXPECT_EQ(file.Value("Task" + std::to_string(slot), key), "") << slot << key;
        }
    }
}

TEST_F(Settings, EveryCallSeesTheFileAsItIsNow) {
    WriteConfig("[Interval]\nHour=01\n");
    EXPECT_EQ(ReadInterval().hour, "01");
    WriteConfig("[Interval]\nHour=02\n");
    EXPECT_EQ(ReadInterval().hour, "02");

    testing::TemporaryFolder other;
    WriteFile(other / ConfigFileName, "[Interval]\nHour=03\n");
    testing::CurrentDirectoryScope inOther(other.path());
    EXPECT_EQ(ReadInterval().hour, "03");
}

TEST_F(Settings, RemovedCurrentDirectoryReadsEmptyAndWritesFail) {
    testing::TemporaryFolder doomed;
    testing::CurrentDirectoryScope inDoomed(doomed.path());
    std::filesystem::remove(doomed.path());
    EXPECT_EQ(ReadConfigValue("Interval", "Hour", "00"), "");
    EXPECT_FALSE(WriteConfigValue("Interval", "Hour", "01"));
    std::filesystem::create_directory(doomed.path());
}

TEST_F(Settings, FailedWritesAreReportedAndChangeNothing) {
    const std::string before = "[Interval]\nHour=01\n" + SlotsFile(2);
    WriteConfig(before);
    testing::ReadOnlyFolder readOnly(folder_.path());
    if (!readOnly.active()) {
        GTEST_SKIP() << "cannot make a folder read-only here";
    }
    EXPECT_FALSE(WriteInterval("02", "00", "00"));
    const AddTaskResult added = AddTask("*.x", "/a", "/b");
    EXPECT_EQ(added.status, AddTaskStatus::WriteFailed);
    EXPECT_EQ(added.slot, 3);
    EXPECT_FALSE(ClearAllTasks());
    EXPECT_EQ(ReadFile(ConfigFile()), before);
}

TEST_F(Settings, AnAddThatCannotStoreEveryTextStoresNothing) {
    struct Case {
        const char* name;
        std::string fileType, from, to;
    };
    const Case cases[] = {
        {"line break in the source folder", "*.x", "/in\n[Task2]\nFileType=*", "/out"},
        {"carriage return in the target folder", "*.x", "/in", "/out\r"},
        {"line break in the file type", "*.x\n", "/in", "/out"},
        {"target folder that is no text", "*.x", "/in", "/out\xFF"},
    };
    for (const std::string& before : {std::string(), "[Interval]\nHour=01\n" + SlotsFile(2)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::filesystem::remove(ConfigFile());
            if (!before.empty()) {
                WriteConfig(before);
            }
            EXPECT_EQ(AddTask(c.fileType, c.from, c.to).status, AddTaskStatus::WriteFailed);
            EXPECT_EQ(std::filesystem::exists(ConfigFile()), !before.empty());
            if (!before.empty()) {
                EXPECT_EQ(ReadFile(ConfigFile()), before);
            }
        }
    }
}

TEST_F(Settings, FolderNamedLikeTheSettingsFile) {
    std::filesystem::create_directory(ConfigFile());
    EXPECT_EQ(ReadInterval().minute, "10");
    EXPECT_FALSE(WriteInterval("00", "01", "00"));
    EXPECT_EQ(AddTask("*", "/a", "/b").status, AddTaskStatus::WriteFailed);
}

}  // namespace
}  // namespace tavrel
