/*
 * Checks the interval and task functions against a real settings file: a test writes the file's
 * text, calls the functions, then compares the returned values or the file byte for byte. The
 * functions take no path, so the fixture steers them through the current directory of the process.
 * Tasks live in numbered sections, Task1 to Task20, and a slot counts as free when its FileType
 * reads as blank. Removing, replacing or pausing takes a slot number together with the task
 * expected there, and goes ahead only if the two still agree.
 */
#include "IniHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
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
    // Gives each slot from 1 to occupied its own file type, so that slots can be told apart:
    // SlotsFile(2) puts *.t1 in Task1 and *.t2 in Task2.
    std::string SlotsFile(int occupied) const {
        std::string content;
        for (int slot = 1; slot <= occupied; ++slot) {
            content += "[Task" + std::to_string(slot) + "]\nFileType=*.t" + std::to_string(slot) +
                       "\nFrom=/a\nTo=/b\n";
        }
        return content;
    }

    // Must stay declared before inFolder_, which is built from its path. Members are destroyed in
    // reverse order, so the directory scope ends while the folder object still exists.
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
    // Hour lacks its leading zero and Minute is no number, yet both come back as written; only the
    // missing Second gets its default.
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
    // Five sections, two tasks. Task2 comes first although it stands later in the file, and its
    // missing folders read as empty. Task3 has folders but a blank file type, so it is free; Task0
    // and Task21 lie outside the slots.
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
    // Task1 is free because its FileType is empty, and its stale folders must be overwritten.
    // Task3 is taken, so two adds fill slots 1 and 2, even with the same task twice.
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
    // The two blanks are written as given but trimmed on reading, so slot 1 still counts as free
    // and the next add overwrites it.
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

// A full file is full whether or not it could take a change: the add says so rather than
// that it could not save.
TEST_F(Settings, TwentyTasksInAReadOnlyFileAreAllSlotsTaken) {
    WriteConfig(SlotsFile(MaxTaskSlots));
    // Owner-read alone takes the write permission away, so an add that tried to save before it
    // looked for a free slot would report WriteFailed here.
    std::filesystem::permissions(ConfigFile(), std::filesystem::perms::owner_read);
    EXPECT_EQ(AddTask("*.x", "/a", "/b").status, AddTaskStatus::AllSlotsTaken);
    EXPECT_EQ(ReadFile(ConfigFile()), SlotsFile(MaxTaskSlots));
}

TEST_F(Settings, ClearAllTasksLeavesTwentyEmptySlots) {
    WriteConfig("[Interval]\nHour=01\n" + SlotsFile(3));
    ASSERT_TRUE(ClearAllTasks());
    EXPECT_TRUE(LoadTasks().empty());
    EXPECT_EQ(ReadConfigValue("Interval", "Hour", ""), "01");
    // Reads the file without a default: an absent key would give no value, which differs from an
    // empty one. All 20 sections must therefore exist with these three keys, although only 3 were
    // there before.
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

    // The name is resolved against the current directory at each call: a path remembered from the
    // calls above would still give 02.
    testing::TemporaryFolder other;
    WriteFile(other / ConfigFileName, "[Interval]\nHour=03\n");
    testing::CurrentDirectoryScope inOther(other.path());
    EXPECT_EQ(ReadInterval().hour, "03");
}

TEST_F(Settings, RemovedCurrentDirectoryReadsEmptyAndWritesFail) {
    testing::TemporaryFolder doomed;
    testing::CurrentDirectoryScope inDoomed(doomed.path());
    std::filesystem::remove(doomed.path());
    // Without a current directory the result is empty, not the default 00 that a merely absent
    // file gives.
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
    // The slot is reported even though the save failed: slots 1 and 2 are taken, so the add had
    // settled on 3.
    EXPECT_EQ(added.slot, 3);
    EXPECT_FALSE(ClearAllTasks());
    EXPECT_EQ(ReadFile(ConfigFile()), before);
}

TEST_F(Settings, AnAddThatCannotStoreEveryTextStoresNothing) {
    struct Case {
        const char* name;
        std::string fileType, from, to;
    };
    // Each case spoils one text and leaves the other two good, so storing them one by one would
    // leave part of a task behind. The first text, written raw, would open a Task2 section of its
    // own; the last holds a byte that cannot occur in UTF-8.
    const Case cases[] = {
        {"line break in the source folder", "*.x", "/in\n[Task2]\nFileType=*", "/out"},
        {"carriage return in the target folder", "*.x", "/in", "/out\r"},
        {"line break in the file type", "*.x\n", "/in", "/out"},
        {"target folder that is no text", "*.x", "/in", "/out\xFF"},
    };
    // Runs the cases once without a file and once with a filled one: a refused add must neither
    // create the file nor alter it.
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

// A hand-kept file with comments, an unknown section and CR LF line ends, around which
// one slot is changed at a time.
const char* const HandKeptFile =
    "; my tasks\r\n"
    "[Interval]\r\nHour=01\r\n"
    "[Task2]\r\nFileType=*.MP4\r\nFrom=/videos\r\nTo=/archive\r\n"
    "[Extra]\r\nKeep=this\r\n"
    "[Task5]\r\nFileType=notes.txt\r\n; about notes\r\nFrom=/in\r\nTo=/out\r\nPaused=1\r\n";
const Task Videos{"*.MP4", "/videos", "/archive"};
const Task Notes{"notes.txt", "/in", "/out"};

// Swaps the first occurrence only, on a copy. The searched text must occur: otherwise find gives
// npos and replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(Settings, OneSlotChangesAloneAndEveryOtherLineStays) {
    const std::string before = HandKeptFile;
    struct Case {
        const char* name;
        // Held as a function so that the call runs in the loop, after the file has been reset, and
        // not while the table is built.
        std::function<SlotChange()> change;
        std::string after;
    };
    // Removing empties the values but keeps the key lines and the comment between them; Paused is
    // emptied where it exists and not added where it does not. KeepBoth and Paused join the end of
    // the section when first set. Resuming a task that is not paused counts as done and leaves the
    // bytes alone.
    const Case cases[] = {
        {"remove", [] { return RemoveTask(2, Videos); },
         Replaced(before, "FileType=*.MP4\r\nFrom=/videos\r\nTo=/archive",
                  "FileType=\r\nFrom=\r\nTo=")},
        {"remove a paused task", [] { return RemoveTask(5, Notes); },
         Replaced(before, "FileType=notes.txt\r\n; about notes\r\nFrom=/in\r\nTo=/out\r\nPaused=1",
                  "FileType=\r\n; about notes\r\nFrom=\r\nTo=\r\nPaused=")},
        {"edit",
         [] {
             return ReplaceTask(2, Videos, {"*.MOV", "/films", "/old films"});
         },
         Replaced(before, "FileType=*.MP4\r\nFrom=/videos\r\nTo=/archive",
                  "FileType=*.MOV\r\nFrom=/films\r\nTo=/old films")},
        {"edit keeps a pause",
         [] {
             return ReplaceTask(5, Notes, {"a.txt", "/in", "/out"});
         },
         Replaced(before, "FileType=notes.txt", "FileType=a.txt")},
        {"edit to keep both", [] { return ReplaceTask(2, Videos, Videos, true); },
         Replaced(before, "To=/archive\r\n", "To=/archive\r\nKeepBoth=1\r\n")},
        {"pause", [] { return PauseTask(2, Videos, true); },
         Replaced(before, "To=/archive\r\n", "To=/archive\r\nPaused=1\r\n")},
        {"resume", [] { return PauseTask(5, Notes, false); },
         Replaced(before, "Paused=1", "Paused=")},
        {"resume a task that runs", [] { return PauseTask(2, Videos, false); }, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteConfig(before);
        EXPECT_EQ(c.change(), SlotChange::Done);
        EXPECT_EQ(ReadFile(ConfigFile()), c.after);
    }
}

// The window shows what it read earlier: a slot that holds something else by now (edited
// by hand, emptied, or taken by another copy of the program) is not the task the user meant.
TEST_F(Settings, ASlotThatChangedMeanwhileIsLeftAlone) {
    const std::string before = HandKeptFile;
    // Four ways to miss: slot 2 holds another task, the expected task differs in its target folder
    // alone, slot 3 has no section, and 21 lies beyond the last slot.
    const std::function<SlotChange()> changes[] = {
        [] { return RemoveTask(2, Notes); },
        [] {
            return ReplaceTask(2, {"*.MP4", "/videos", "/elsewhere"}, Notes);
        },
        [] { return PauseTask(3, Videos, true); },
        [] { return RemoveTask(21, Videos); },
    };
    WriteConfig(before);
    for (const auto& change : changes) {
        EXPECT_NE(change(), SlotChange::Done);
    }
    EXPECT_EQ(ReadFile(ConfigFile()), before);
    std::filesystem::permissions(ConfigFile(), std::filesystem::perms::owner_read);
    EXPECT_EQ(RemoveTask(2, Videos), SlotChange::WriteFailed);
    EXPECT_EQ(ReadFile(ConfigFile()), before);
}

TEST_F(Settings, APauseIsReadWithTheTaskAndOlderReadersRunTheTaskAllTheSame) {
    WriteConfig(HandKeptFile);
    EXPECT_EQ(LoadSlottedTasks(), (std::vector<SlottedTask>{{2, Videos, false}, {5, Notes, true}}));
    // What a reader of FileType, From and To alone sees: the paused task is an ordinary one.
    EXPECT_EQ(LoadTasks(), (std::vector<Task>{Videos, Notes}));
    const ProfileSnapshot file = ProfileSnapshot::Load(ConfigFile());
    EXPECT_EQ(file.Value("Task5", "To"), "/out");
    EXPECT_EQ(ReadConfigValue("Task5", "To", ""), "/out");

    for (const char* value : {"0", "", "yes", "2"}) {
        WriteConfig(std::string("[Task1]\nFileType=*\nPaused=") + value + "\n");
        EXPECT_FALSE(LoadSlottedTasks().at(0).paused) << value;
    }
}

// A new task in a slot, or an emptied slot, does not inherit the pause of the task before.
TEST_F(Settings, EmptiedAndRefilledSlotsForgetTheirPause) {
    WriteConfig("[Task1]\nFileType=\nPaused=1\n[Task2]\nFileType=*.b\nPaused=1\n");
    ASSERT_EQ(AddTask("*.a", "/in", "/out").slot, 1);
    // The add empties the old Paused line where it stands, so From and To are appended below it.
    // Slot 2 keeps its own pause.
    EXPECT_EQ(
        ReadFile(ConfigFile()),
        "[Task1]\nFileType=*.a\nPaused=\nFrom=/in\nTo=/out\n[Task2]\nFileType=*.b\nPaused=1\n");
    ASSERT_TRUE(ClearAllTasks());
    EXPECT_EQ(ProfileSnapshot::Load(ConfigFile()).Value("Task2", PausedKey), "");
    ASSERT_EQ(AddTask("*.c", "/in", "/out").slot, 1);
    EXPECT_TRUE(std::ranges::none_of(LoadSlottedTasks(), &SlottedTask::paused));
}

// Keeping both files of one name is the task's own: stored with it, changed with it, and
// forgotten by its slot with it.
TEST_F(Settings, KeepingBothGoesWithTheTaskInItsSlot) {
    const Task clips{"*.MP4", "/card", "/nas"};
    const auto keepsBoth = [] { return LoadSlottedTasks().at(0).keepBoth; };
    ASSERT_EQ(AddTask(clips.fileType, clips.from, clips.to, true).slot, 1);
    EXPECT_TRUE(keepsBoth());
    EXPECT_EQ(ProfileSnapshot::Load(ConfigFile()).Value("Task1", KeepBothKey), "1");
    EXPECT_EQ(LoadTasks(), std::vector<Task>{clips});
    // Old and new texts are equal, which still passes the check for the expected task and changes
    // the mark alone.
    ASSERT_EQ(ReplaceTask(1, clips, clips, false), SlotChange::Done);
    EXPECT_FALSE(keepsBoth());
    ASSERT_EQ(ReplaceTask(1, clips, clips, true), SlotChange::Done);
    ASSERT_EQ(PauseTask(1, clips, true), SlotChange::Done);
    EXPECT_TRUE(keepsBoth());
    ASSERT_EQ(RemoveTask(1, clips), SlotChange::Done);
    ASSERT_EQ(AddTask(clips.fileType, clips.from, clips.to).slot, 1);
    EXPECT_FALSE(keepsBoth());

    for (const char* value : {"0", "", "yes", "2"}) {
        WriteConfig(std::string("[Task1]\nFileType=*\nKeepBoth=") + value + "\n");
        EXPECT_FALSE(keepsBoth()) << value;
    }
}

}  // namespace
}  // namespace tavrel
