/*
 * Runs real move commands through RunCommand and judges them by what ends up on disk. One test
 * stores tasks, loads them into a TaskTable and runs a pass that starts a command for each; the
 * others call RunCommand directly. A true result says only that a command was handed over, so the
 * tests that expect files poll the folders with WaitFor before relying on them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "IniHelper.h"
#include "ShellHelper.h"
#include "TaskTable.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectoryScope;
using testing::TemporaryFolder;
using testing::Utf8Path;

// In C++20 u8string returns char8_t text, which does not convert to std::string, so its bytes are
// copied across unchanged.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// RunCommand does not wait for the interpreter, so the test waits for its work, with a
// bound: a starting interpreter may take seconds, a lost one never finishes.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the clock, so finished work returns at once and one more
    // check follows the last sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

TEST(MoveThroughShell, MovePassMovesTheMatchingFilesOfEveryTask) {
    TemporaryFolder scratch;
    // Declared after scratch and so destroyed before it: Windows does not remove a folder that is
    // a process's current one.
    CurrentDirectoryScope scope(scratch.path());
    // Blanks, shell characters and letters outside ASCII, which the quotes must carry.
    const fs::path from = scratch / Utf8Path("From Vidéos & (1)");
    const fs::path to = scratch / Utf8Path("To 中文 ^ 100%");
    const fs::path other = scratch / "Other";
    for (const fs::path& folder : {from, to, other}) {
        fs::create_directory(folder);
    }
    testing::WriteFile(from / "a.MP4", "first");
    // The task's pattern is *.MP4, so this file moves only if letter case is ignored.
    testing::WriteFile(from / "b.mp4", "second");
    testing::WriteFile(from / "keep.txt", "stays");
    testing::WriteFile(other / "report.doc", "named");
    ASSERT_EQ(AddTask("*.MP4", Utf8(from), Utf8(to)).status, AddTaskStatus::Stored);
    ASSERT_EQ(AddTask("report.doc", Utf8(other), Utf8(to)).status, AddTaskStatus::Stored);

    TaskTable table(StartEachMove(RunCommand));
    table.Load();
    // The result counts tasks, not files: the first covers two files and the second one, so three
    // files move for a result of 2.
    ASSERT_EQ(table.RunMovePass(), 2);

    // Waiting for the sources to be gone as well keeps the reads below from meeting a
    // half-finished move.
    EXPECT_TRUE(WaitFor([&] {
        return fs::exists(to / "a.MP4") && fs::exists(to / "b.mp4") &&
               fs::exists(to / "report.doc") && !fs::exists(from / "a.MP4") &&
               !fs::exists(from / "b.mp4") && !fs::exists(other / "report.doc");
    }));
    EXPECT_EQ(testing::ReadFile(to / "a.MP4"), "first");
    EXPECT_EQ(testing::ReadFile(to / "b.mp4"), "second");
    EXPECT_EQ(testing::ReadFile(to / "report.doc"), "named");
    EXPECT_EQ(testing::ReadFile(from / "keep.txt"), "stays");
    EXPECT_FALSE(fs::exists(to / "keep.txt"));
}

TEST(MoveThroughShell, FiveCommandsRunSideBySide) {
    TemporaryFolder scratch;
    const fs::path from = scratch / "from";
    const fs::path to = scratch / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    std::vector<std::string> names;
    for (int i = 1; i <= 5; ++i) {
        names.push_back("file" + std::to_string(i) + ".dat");
        testing::WriteFile(from / names.back(), names.back());
    }
    // No command is waited for before the next starts, so several can work in the same two folders
    // at once.
    for (const std::string& name : names) {
        const std::optional<std::string> parameters = MoveParameters({name, Utf8(from), Utf8(to)});
        ASSERT_TRUE(parameters.has_value());
        EXPECT_TRUE(RunCommand(*parameters, SW_SHOWNORMAL));
    }
    EXPECT_TRUE(WaitFor([&] {
        for (const std::string& name : names) {
            if (!fs::exists(to / name) || fs::exists(from / name)) {
                return false;
            }
        }
        return true;
    }));
}

TEST(MoveThroughShell, CommandTheInterpreterRejectsStillCountsAsHandedOver) {
    EXPECT_TRUE(
        RunCommand("cmd.exe /c Move \"Z:\\no such folder\\*.x\" \"Z:\\nowhere\"", SW_SHOWNORMAL));
    EXPECT_TRUE(RunCommand("cmd.exe /c Nonsense", SW_SHOWNORMAL));
}

}  // namespace
}  // namespace tavrel
