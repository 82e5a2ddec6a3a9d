/*
 * Checks how a TaskTable turns the task slots of the config file into rows and into moves. The
 * fixture enters a temporary folder, so the config a test writes there is the one Load reads, and
 * gives the table a launcher that records command parameters. A test writes the slots, calls Load,
 * then refreshes, cleans, changes or runs the table and compares rows, counts and recorded
 * commands. The MoveParameters test needs no table: it compares the command text built from single
 * tasks, or its absence.
 */
#include "TaskTable.h"

#include <gtest/gtest.h>

#include "PathSeparator.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

// Records the moves a pass starts instead of starting processes. As the program's launcher
// does, it starts no move for a task that comes without parameters.
struct RecordingLauncher {
    std::vector<std::string> calls;
    bool accept = true;
    TaskTable::Launcher Get() {
        // The function keeps a pointer to this object, so the recorder must stay in place for as
        // long as a table may call it.
        return [this](const TaskLaunch& launch) {
            if (!launch.parameters) {
                return false;
            }
            // Recorded before the answer is given, so a launch refused through `accept` still
            // shows in `calls`.
            calls.push_back(*launch.parameters);
            return accept;
        };
    }
};

class TaskTableTest : public ::testing::Test {
  protected:
    void WriteConfig(const std::string& content) const {
        testing::WriteFile(folder_ / ConfigFileName, content);
    }

    // The order of these members matters: the folder exists before it is entered, and the launcher
    // before the table that calls it. Destruction runs in reverse, so the folder goes last.
    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
    RecordingLauncher launcher_;
    TaskTable table_{launcher_.Get()};
};

// Slot numbers with gaps, so that a slot cannot be mistaken for a row: slot 5 is row 2. The text
// ends inside [Task5], so a line appended to it belongs to slot 5.
const char* const SlotsTwoAndFive =
    "[Task2]\nFileType=*.MP4\nFrom=/in\nTo=/out\n"
    "[Task5]\nFileType=a b.txt\nFrom=/x\nTo=/y\n";

TEST_F(TaskTableTest, StartUpShapeClosesWithAnEmptyRowAndRefreshDropsIt) {
    WriteConfig(SlotsTwoAndFive);
    table_.Load();
    EXPECT_EQ(table_.shape(), TaskTable::Shape::StartUp);
    // The header, two tasks and the closing empty row make 4; Refresh leaves 3.
    ASSERT_EQ(table_.RowCount(), 4);
    EXPECT_EQ(table_.Row(0), TaskTableHeader);
    EXPECT_EQ(table_.Row(1), (TaskRow{"*.MP4", "/in", "/out"}));
    EXPECT_EQ(table_.Row(2), (TaskRow{"a b.txt", "/x", "/y"}));
    EXPECT_EQ(table_.Row(3), TaskRow{});

    table_.Refresh();
    EXPECT_EQ(table_.shape(), TaskTable::Shape::Refreshed);
    ASSERT_EQ(table_.RowCount(), 3);
    EXPECT_EQ(table_.Row(0), TaskTableHeader);
    EXPECT_EQ(table_.Row(2), (TaskRow{"a b.txt", "/x", "/y"}));
}

// No config file is written here; the closing empty row counts as a row but starts no move.
TEST_F(TaskTableTest, NoTasksLeavesHeaderAndEmptyRow) {
    table_.Load();
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_EQ(table_.RunMovePass(), 0);
    EXPECT_TRUE(launcher_.calls.empty());
}

TEST_F(TaskTableTest, MovePassStartsOneMovePerTaskInTableOrder) {
    WriteConfig(SlotsTwoAndFive);
    table_.Load();
    EXPECT_EQ(table_.RunMovePass(), 2);
    const std::vector<std::string> expected = {
        "cmd.exe /c Move \"/in/*.MP4\" \"/out\"",
        "cmd.exe /c Move \"/x/a b.txt\" \"/y\"",
    };
    EXPECT_EQ(launcher_.calls, expected);
}

TEST_F(TaskTableTest, FailedLaunchesAreNotCounted) {
    WriteConfig(SlotsTwoAndFive);
    table_.Load();
    launcher_.accept = false;
    EXPECT_EQ(table_.RunMovePass(), 0);
    EXPECT_EQ(launcher_.calls.size(), 2u);
}

// AddTask stores the task in slot 1, but a pass works from the rows the table last read, so it
// starts 0 moves before Refresh and 1 after.
TEST_F(TaskTableTest, TasksAddedLaterWaitForRefresh) {
    table_.Load();
    ASSERT_EQ(AddTask("*.MOV", "/in", "/out").slot, 1);
    EXPECT_EQ(table_.RunMovePass(), 0);
    table_.Refresh();
    EXPECT_EQ(table_.RunMovePass(), 1);
}

TEST_F(TaskTableTest, CleanEmptiesTableAndSlots) {
    WriteConfig(SlotsTwoAndFive);
    table_.Load();
    EXPECT_TRUE(table_.Clean());
    EXPECT_EQ(table_.shape(), TaskTable::Shape::Refreshed);
    EXPECT_EQ(table_.RowCount(), 1);
    EXPECT_TRUE(LoadTasks().empty());
    EXPECT_EQ(table_.RunMovePass(), 0);
    EXPECT_TRUE(launcher_.calls.empty());
}

// Unlike Clean, ClearAllTasks does not touch the table's rows, so both loaded tasks still move.
TEST_F(TaskTableTest, CleaningTheSlotsElsewhereLeavesTheTableRunning) {
    WriteConfig(SlotsTwoAndFive);
    table_.Load();
    ASSERT_TRUE(ClearAllTasks());
    EXPECT_EQ(table_.RunMovePass(), 2);
}

// A paused task stays out of the timed passes but moves when asked to, alone, as a pass of
// its own; a change made to one slot shows in the table at once.
TEST_F(TaskTableTest, PausedTasksWaitAndOneTaskMovesAlone) {
    WriteConfig(std::string(SlotsTwoAndFive) + "Paused=1\n");
    table_.Load();
    EXPECT_TRUE(table_.Find(5)->paused);
    EXPECT_EQ(table_.RunMovePass(), 1);
    EXPECT_EQ(launcher_.calls, std::vector<std::string>{"cmd.exe /c Move \"/in/*.MP4\" \"/out\""});

    std::vector<std::pair<int, int>> places;  // index and count of each launch
    TaskTable counted([&](const TaskLaunch& launch) {
        places.emplace_back(launch.index, launch.count);
        return true;
    });
    counted.Load();
    EXPECT_TRUE(counted.RunTask(5));
    EXPECT_FALSE(counted.RunTask(3)) << "no task in slot 3";
    counted.RunMovePass();
    // The first pair is slot 5 moved alone, the second the pass with slot 2. The paused task is
    // left out of the count as well, or the second pair would be {0, 2}.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));

    // A value replaces the slot's row, nullopt removes it, and a slot the table does not hold,
    // such as 7, is not added. With slot 2 gone, slot 5 moves up to row 1.
    table_.Apply(5, SlottedTask{5, {"*.MOV", "/x", "/y"}, false});
    table_.Apply(2, std::nullopt);
    table_.Apply(7, SlottedTask{7, {"*.never", "/x", "/y"}, false});
    EXPECT_EQ(table_.Tasks(), (std::vector<SlottedTask>{{5, {"*.MOV", "/x", "/y"}, false}}));
    EXPECT_EQ(table_.Row(1), (TaskRow{"*.MOV", "/x", "/y"}));
}

struct ParameterCase {
    Task task;
    std::optional<std::string> parameters;
};

// A double quote in any of the three fields would end the quoted path early and let the rest be
// read as more of the command, so such a task gets nullopt. Other special characters stay as they
// are inside the quotes.
TEST(MoveParameters, QuotesBothPathsAndPassesEveryOtherCharacterUnchanged) {
    const char sep = PathSeparator;
    const ParameterCase cases[] = {
        {{"*.MP4", "C:\\My Videos", "D:\\Archive & Old"},
         std::string("cmd.exe /c Move \"C:\\My Videos") + sep + "*.MP4\" \"D:\\Archive & Old\""},
        {{"*.MP4", "/home/ana/My Videos", "/mnt/Archive & Old"},
         std::string("cmd.exe /c Move \"/home/ana/My Videos") + sep +
             "*.MP4\" \"/mnt/Archive & Old\""},
        {{"100%_(a)^b;$(x)`y`.txt", "/in/Vidéos 中文", "/out/'q'|<>"},
         std::string("cmd.exe /c Move \"/in/Vidéos 中文") + sep +
             "100%_(a)^b;$(x)`y`.txt\" \"/out/'q'|<>\""},
        {{"a\"b", "/in", "/out"}, std::nullopt},
        {{"*", "/in\" & del x & \"", "/out"}, std::nullopt},
        {{"*", "/in", "/out\""}, std::nullopt},
        // Without a folder the pattern would stand for the root of the file system.
        {{"*.MP4", "", "/out"}, std::nullopt},
        {{"*.MP4", "/in", ""}, std::nullopt},
    };
    for (const ParameterCase& c : cases) {
        EXPECT_EQ(MoveParameters(c.task), c.parameters) << c.task.from;
    }
}

TEST_F(TaskTableTest, TasksThatCannotBeMovedSafelyGetNoMove) {
    WriteConfig(
        "[Task1]\nFileType=a\"b\nFrom=/in\nTo=/out\n"
        "[Task2]\nFileType=*.x\nFrom=/in\nTo=/out\n"
        "[Task3]\nFileType=*.MP4\nTo=/out\n"
        "[Task4]\nFileType=*.MP4\nFrom=/in\nTo=\n");
    table_.Load();
    // Slot 1 holds a quote, slot 3 has no From and slot 4 an empty To; the launcher turns these
    // down before recording, which leaves slot 2 alone.
    EXPECT_EQ(table_.RunMovePass(), 1);
    EXPECT_EQ(launcher_.calls, std::vector<std::string>{"cmd.exe /c Move \"/in/*.x\" \"/out\""});
}

}  // namespace
}  // namespace tavrel
