#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// Two copies of the program saving into one file at the same time, key by key, each
// save reading the file, changing one line and replacing the file.
TEST(TwoWriters, NeitherLosesTheOthersChanges) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "Config.ini";
    const auto writeKeys = [&](const std::string& writer) {
        return [&file, writer] {
            bool saved = true;
            for (int index = 0; index < KeysEach; ++index) {
                saved = WriteProfileValue(file, "Shared", writer + std::to_string(index),
                                          Value(writer, index)) &&
                        saved;
            }
            return saved;
        };
    };
    ChildProcess first(writeKeys("first"));
    ChildProcess second(writeKeys("second"));
    ASSERT_TRUE(first.started() && second.started());
    EXPECT_TRUE(first.Succeeded());
    EXPECT_TRUE(second.Succeeded());

    const ProfileSnapshot saved = ProfileSnapshot::Load(file);
    for (const std::string writer : {"first", "second"}) {
        for (int index = 0; index < KeysEach; ++index) {
            EXPECT_EQ(saved.Value("Shared", writer + std::to_string(index)), Value(writer, index));
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Each copy reads the free slot and stores its task in it; were the slot chosen outside
// the other copy's turn, both would take the same one and a task would be lost.
TEST(TwoWriters, AddingTasksAtOnceFillsOneSlotEach) {
    TemporaryFolder folder;
    const testing::CurrentDirectoryScope inFolder(folder.path());
    constexpr int AddsEach = MaxTaskSlots / 2;
    const auto addTasks = [](const std::string& writer) {
        return [writer] {
            bool stored = true;
            for (int index = 0; index < AddsEach; ++index) {
                stored = AddTask("*." + writer, Value(writer, index), "/out").status ==
                             AddTaskStatus::Stored &&
                         stored;
            }
            return stored;
        };
    };
    ChildProcess first(addTasks("first"));
    ChildProcess second(addTasks("second"));
    ASSERT_TRUE(first.started() && second.started());
    EXPECT_TRUE(first.Succeeded());
    EXPECT_TRUE(second.Succeeded());

    const std::vector<Task> tasks = LoadTasks();
    ASSERT_EQ(tasks.size(), static_cast<std::size_t>(MaxTaskSlots));
    for (const std::string writer : {"first", "second"}) {
        for (int index = 0; index < AddsEach; ++index) {
            EXPECT_EQ(std::ranges::count(tasks, Task{"*." + writer, Value(writer, index), "/out"}),
                      1);
        }
    }
}

}  // namespace
}  // namespace tavrel
