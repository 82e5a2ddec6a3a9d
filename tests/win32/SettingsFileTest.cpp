/*
 * These tests save settings to real files on Windows and check both the contents and what else is
 * left in the folder. They cover saves that are refused, a hidden file, a leftover temporary file,
 * and several threads saving or adding tasks at once. Each case works in a fresh temporary folder,
 * where a count of one entry shows that only the settings file remains. Worker threads count their
 * results in atomics, which the main thread checks after joining them.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "IniHelper.h"
#include "ProfileFile.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::TemporaryFolder;

const std::string Original = "; kept\r\n[Interval]\r\nHour=05\r\n";

// Counts files and subfolders directly in the folder, without descending into them.
std::size_t EntryCount(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// What stands in the way of a save; it lasts as long as the returned object.
using Obstacle = std::function<std::shared_ptr<void>(const std::filesystem::path& file)>;

// One way to make a save fail; the name labels failures in the test's trace.
struct Refusal {
    const char* name;
    Obstacle obstacle;
};

const Refusal Refusals[] = {
    {"read-only attribute",
     [](const std::filesystem::path& file) {
         ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
         // A shared_ptr given a deleter calls it even for a null pointer, so this one serves
         // purely as a cleanup action. The path is captured by copy because the deleter runs after
         // the obstacle function has returned.
         return std::shared_ptr<void>(
             nullptr, [file](void*) { ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); });
     }},
    {"open in another program that lets nobody write",
     [](const std::filesystem::path& file) {
         // Sharing only reading makes Windows refuse others who want to write, delete or rename
         // the file while the handle is open.
         const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         return std::shared_ptr<void>(handle, [](HANDLE h) { ::CloseHandle(h); });
     }},
};

TEST(SettingsFileOnWindows, RefusedSavesChangeNothingAndLeaveNothingBehind) {
    for (const Refusal& refusal : Refusals) {
        SCOPED_TRACE(refusal.name);
        TemporaryFolder scratch;
        const std::filesystem::path file = scratch / "Config.ini";
        testing::WriteFile(file, Original);
        {
            // The obstacle must be gone before the temporary folder is removed, as a read-only or
            // open file could resist deletion; the inner block ends it in time.
            const std::shared_ptr<void> obstacle = refusal.obstacle(file);
            EXPECT_FALSE(WriteProfileValue(file, "Interval", "Hour", "07"));
        }
        EXPECT_EQ(testing::ReadFile(file), Original);
        EXPECT_EQ(EntryCount(scratch.path()), 1u);
    }
}

TEST(SettingsFileOnWindows, SaveKeepsTheFilesAttributesAndOtherReaders) {
    TemporaryFolder scratch;
    const std::filesystem::path file = scratch / "Config.ini";
    testing::WriteFile(file, Original);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(WriteProfileValue(file, "Interval", "Hour", "07"));

    EXPECT_EQ(testing::ReadFile(file), "; kept\r\n[Interval]\r\nHour=07\r\n");
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

TEST(SettingsFileOnWindows, TemporaryFileOfAKilledWriterIsReplacedByTheNextSave) {
    TemporaryFolder scratch;
    const std::filesystem::path file = scratch / "Config.ini";
    // Stands for a writer stopped halfway. The settings file itself doesn't exist yet, so the save
    // has to create it, and the final count of one shows that the leftover is gone.
    testing::WriteFile(scratch / ".Config.ini.tavrel-save", "half a fi");
    EXPECT_TRUE(WriteProfileValue(file, "Interval", "Hour", "07"));
    EXPECT_EQ(ReadProfileValue(file, "Interval", "Hour"), "07");
    EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

// Appended rather than prepended: GCC 12 warns wrongly about "W" + std::to_string(n).
std::string Numbered(const char* prefix, int number) {
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

// Windows refuses to replace a file that anyone holds open, so a program that reads the
// file now and then while others save must not make their saves fail.
TEST(SettingsFileOnWindows, WritersInOneFolderTakeTurnsAndLoseNoChangeWhileOneReads) {
    TemporaryFolder scratch;
    const std::filesystem::path file = scratch / "Config.ini";
    constexpr int Writers = 3, KeysEach = 15;
    std::atomic<int> failedSaves{0};
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            // The value is ignored; the call matters only because it opens the file now and then
            // between saves.
            ReadProfileValue(file, "W0", "K0");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::thread> writers;
    for (int writer = 0; writer < Writers; ++writer) {
        // The writer's number is captured by value, since the loop changes it while the threads
        // run.
        writers.emplace_back([&, writer] {
            for (int key = 0; key < KeysEach; ++key) {
                if (!WriteProfileValue(file, Numbered("W", writer), Numbered("K", key),
                                       std::to_string(key))) {
                    ++failedSaves;
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Cleared only after the writers are joined, so reads go on for as long as saves do.
    writing = false;
    reader.join();

    EXPECT_EQ(failedSaves, 0);
    // Each writer has its own section, W0 to W2 with K0 to K14. If one save overwrote another's
    // change, one of these 45 values would be missing.
    const ProfileSnapshot snapshot = ProfileSnapshot::Load(file);
    for (int writer = 0; writer < Writers; ++writer) {
        for (int key = 0; key < KeysEach; ++key) {
            EXPECT_EQ(snapshot.Value(Numbered("W", writer), Numbered("K", key)),
                      std::to_string(key));
        }
    }
    EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

// Adding reads the first free slot and fills it within one turn on the folder, so two
// adding at once never take the same slot.
TEST(SettingsFileOnWindows, TasksAddedAtOnceFillOneSlotEach) {
    TemporaryFolder scratch;
    // AddTask and LoadTasks take no path, so the scratch folder is made current. Declared after
    // it, the scope restores the old directory before the folder is removed.
    const testing::CurrentDirectoryScope scope(scratch.path());
    std::atomic<int> stored{0};
    std::vector<std::thread> adders;
    for (int adder = 0; adder < 2; ++adder) {
        adders.emplace_back([&stored, adder] {
            // Each adder tries half of the slots, so together they fill the table exactly,
            // provided MaxTaskSlots is even.
            for (int task = 0; task < MaxTaskSlots / 2; ++task) {
                if (AddTask(Numbered("*.", adder), Numbered("C:\\In", task), "D:\\Out").status ==
                    AddTaskStatus::Stored) {
                    ++stored;
                }
            }
        });
    }
    for (std::thread& adder : adders) {
        adder.join();
    }
    EXPECT_EQ(stored, MaxTaskSlots);
    // Two adders sharing a slot could both report success, so the count above isn't enough; the
    // loaded list would then be shorter.
    EXPECT_EQ(LoadTasks().size(), static_cast<std::size_t>(MaxTaskSlots));
}

}  // namespace
}  // namespace tavrel
