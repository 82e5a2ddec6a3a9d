#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "IniHelper.h"
#include "ProfileFile.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::ChildProcess;
using testing::TemporaryFolder;

constexpr int KeysEach = 40;

std::string Value(const std::string& writer, int index) {
    return "/" + writer + "/folder " + std::to_string(index);
}

const char* const Writers[] = {"first", "second"};

// Two copies of the program at once, as two processes, each calling `save` for indexes 0
// to `times` - 1 with its name from Writers; every call must succeed.
void SaveFromTwoProcesses(int times,
                          const std::function<bool(const std::string& writer, int index)>& save) {
    const auto saveAll = [&](const std::string& writer) {
        return [&save, times, writer] {
            bool saved = true;
            for (int index = 0; index < times; ++index) {
                saved = save(writer, index) && saved;
            }
            return saved;
        };
    };
    ChildProcess first(saveAll(Writers[0]));
    ChildProcess second(saveAll(Writers[1]));
    ASSERT_TRUE(first.started() && second.started());
    EXPECT_TRUE(first.Succeeded());
    EXPECT_TRUE(second.Succeeded());
}

// Each save reads the file, changes one line and replaces the file.
TEST(TwoWriters, NeitherLosesTheOthersChanges) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "Config.ini";
    SaveFromTwoProcesses(KeysEach, [&file](const std::string& writer, int index) {
        return WriteProfileValue(file, "Shared", writer + std::to_string(index),
                                 Value(writer, index));
    });

    const ProfileSnapshot saved = ProfileSnapshot::Load(file);
    for (const std::string writer : Writers) {
        for (int index = 0; index < KeysEach; ++index) {
            EXPECT_EQ(saved.Value("Shared", writer + std::to_string(index)), Value(writer, index));
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Each add reads the free slot and stores its task in it; were the slot chosen outside
// the other copy's turn, both would take the same one and a task would be lost.
TEST(TwoWriters, AddingTasksAtOnceFillsOneSlotEach) {
    TemporaryFolder folder;
    const testing::CurrentDirectoryScope inFolder(folder.path());
    constexpr int AddsEach = MaxTaskSlots / 2;
    SaveFromTwoProcesses(AddsEach, [](const std::string& writer, int index) {
        return AddTask("*." + writer, Value(writer, index), "/out").status == AddTaskStatus::Stored;
    });

    const std::vector<Task> tasks = LoadTasks();
    ASSERT_EQ(tasks.size(), static_cast<std::size_t>(MaxTaskSlots));
    for (const std::string writer : Writers) {
        for (int index = 0; index < AddsEach; ++index) {
            EXPECT_EQ(std::ranges::count(tasks, Task{"*." + writer, Value(writer, index), "/out"}),
                      1);
        }
    }
}

}  // namespace
}  // namespace tavrel
