/*
 * Kills a process in the middle of saving, again and again, and checks that the settings file is
 * not left half changed. One child process keeps changing the interval during all 150 rounds; in
 * each round another child saves two tasks in turn until it is killed. The parent then compares
 * the file with the complete forms that saves can give it, while the first child goes on writing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "ProfileFile.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::ChildProcess;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

struct TaskText {
    std::string fileType, from, to;
};

// The two tasks differ in every field, so a file that mixes two saves matches neither.
const TaskText Generations[] = {{"*.old", "/old/source", "/old/target"},
                                {"*.new", "/new/source folder", "/new/target folder"}};

const std::string HandWritten = "; kept by hand\n[Other]\nKeep=me\n";

std::string TaskSection(const TaskText& task) {
    return "[Task1]\nFileType=" + task.fileType + "\nFrom=" + task.from + "\nTo=" + task.to + "\n";
}

// Sends the three values in one call, so that they are replaced together; separate writes could be
// cut off between two of them.
bool SaveTask(const std::filesystem::path& file, const TaskText& task) {
    const ProfileEdit edits[] = {{"Task1", "FileType", task.fileType},
                                 {"Task1", "From", task.from},
                                 {"Task1", "To", task.to}};
    return WriteProfileValues(file, edits);
}

// Pads to two digits, 7 to 07; the value must stay below 100.
std::string TwoDigits(unsigned value) {
    return std::string(1, char('0' + value / 10)) + char('0' + value % 10);
}

// Every form the file may rightly take: the hand-written lines, the task of one save or
// the other whole, and the interval's second as the other process last saved it.
bool IsWhole(const std::string& content) {
    // The interval section is missing until the editor's first save appends it, so everything from
    // its heading to the end must belong to it.
    const std::size_t at = content.find("[Interval]");
    const std::string interval = at == std::string::npos ? "" : content.substr(at);
    bool intervalWhole = interval.empty();
    for (unsigned second = 0; second < 60; ++second) {
        intervalWhole =
            intervalWhole || interval == "[Interval]\nSecond=" + TwoDigits(second) + "\n";
    }
    for (const TaskText& task : Generations) {
        if (intervalWhole && content == HandWritten + TaskSection(task) + interval) {
            return true;
        }
    }
    return false;
}

// Only the one temporary name that the next save replaces may be left behind.
bool HoldsNoStrayFile(const std::filesystem::path& folder, bool allowTemporary) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "Config.ini" && !(allowTemporary && name == ".Config.ini.tavrel-save")) {
            return false;
        }
    }
    return true;
}

TEST(KilledWriter, LeavesTheFileWholeWhileAnotherProcessEditsIt) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "Config.ini";
    WriteFile(file, HandWritten + TaskSection(Generations[0]));

    ChildProcess editor([&] {
        for (unsigned count = 0;; ++count) {
            WriteProfileValue(file, "Interval", "Second", TwoDigits(count % 60));
        }
        return true;
    });
    ASSERT_TRUE(editor.started());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 150; ++round) {
        ChildProcess writer([&] {
            for (unsigned count = 0;; ++count) {
                SaveTask(file, Generations[count % 2]);
            }
            return true;
        });
        ASSERT_TRUE(writer.started());
        // Waits 0 to 3999 microseconds, so that the kill falls at varying points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        writer.Kill();
        writer.Wait();

        const std::string content = ReadFile(file);
        ASSERT_TRUE(IsWhole(content)) << "after round " << round << ":\n" << content;
        ASSERT_TRUE(HoldsNoStrayFile(folder.path(), true));
    }
    editor.Kill();
    editor.Wait();

    // With both children gone, this save must succeed over whatever they left and clear the
    // temporary name.
    ASSERT_TRUE(SaveTask(file, Generations[1]));
    EXPECT_TRUE(IsWhole(ReadFile(file)));
    EXPECT_TRUE(HoldsNoStrayFile(folder.path(), false));
}

}  // namespace
}  // namespace tavrel
