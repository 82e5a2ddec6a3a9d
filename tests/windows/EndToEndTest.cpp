#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;  // file under the root: content

// Every file under `root` with its content, so that any change shows up in a comparison;
// the program's history is looked at on its own.
Snapshot TakeSnapshot(const fs::path& root) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().filename() != "History.log") {
            files[fs::relative(entry.path(), root).generic_string()] =
                testing::ReadFile(entry.path());
        }
    }
    return files;
}

// The built program, started in a folder of its own with two tasks over real folders and
// an interval of two seconds, moves exactly the files its tasks name and nothing else.
TEST(EndToEnd, TheProgramMovesTheMatchingFilesWhenTheCountdownRunsOut) {
    testing::TemporaryFolder root;
    const fs::path videos = root / "My Videos", archive = root / "Archive & Old";
    const fs::path inbox = root / "inbox", outbox = root / "outbox";
    for (const fs::path& folder : {videos, archive, inbox, outbox}) {
        fs::create_directory(folder);
    }
    Snapshot before = {
        {"My Videos/holiday.MP4", "holiday"}, {"My Videos/clip one.mp4", "clip"},
        {"My Videos/notes.txt", "notes"},     {"My Videos/holiday.MP4.part", "part"},
        {"Archive & Old/old.MP4", "old"},     {"inbox/report.txt", "report"},
        {"inbox/report.txt.bak", "backup"},   {"inbox/other.txt", "other"},
    };
    for (const auto& [file, content] : before) {
        testing::WriteFile(root / file, content);
    }
    testing::WriteFile(root / "Config.ini",
                       "[Interval]\nHour=00\nMinute=00\nSecond=02\n"
                       "[Task1]\nFileType=*.MP4\nFrom=" +
                           videos.string() + "\nTo=" + archive.string() +
                           "\n[Task3]\nFileType=report.txt\nFrom=" + inbox.string() +
                           "\nTo=" + outbox.string() + "\n");
    Snapshot expected = before;
    for (const auto& [from, to] : std::map<std::string, std::string>{
             {"My Videos/holiday.MP4", "Archive & Old/holiday.MP4"},
             {"My Videos/clip one.mp4", "Archive & Old/clip one.mp4"},
             {"inbox/report.txt", "outbox/report.txt"}}) {
        expected[to] = expected[from];
        expected.erase(from);
    }
    expected["Config.ini"] = testing::ReadFile(root / "Config.ini");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(root.path().string()));
    program.start(QString::fromStdString((ProgramFolder() / TAVREL_PROGRAM).string()));
    ASSERT_TRUE(program.waitForStarted());

    // A bound, not a wait: under Wine the program and each cmd.exe take seconds to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (TakeSnapshot(root.path()) != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(program.state(), QProcess::Running) << "the program must still be running";
    // Killed: Windows has no polite stop for a program without a window on screen.
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(TakeSnapshot(root.path()), expected);
}

#ifndef _WIN32
// Windows moves through its own cmd.exe, so nothing beside the program goes missing when its
// file is replaced.
bool AppearsWithin(const fs::path& file, std::chrono::seconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fs::exists(file);
}

// A package upgrade replaces the program's file while it runs; the running program must
// still find the interpreter beside it and go on moving.
TEST(EndToEnd, MovesGoOnAfterTheProgramsFileWasReplaced) {
    testing::TemporaryFolder root;
    const fs::path program = root / "program", inbox = root / "inbox", outbox = root / "outbox";
    for (const fs::path& folder : {program, inbox, outbox}) {
        fs::create_directory(folder);
    }
    for (const char* file : {"tavrel", "tavrel-cmd"}) {
        fs::copy_file(ProgramFolder() / file, program / file);
    }
    testing::WriteFile(root / "Config.ini",
                       "[Interval]\nHour=00\nMinute=00\nSecond=01\n"
                       "[Task1]\nFileType=*.txt\nFrom=" +
                           inbox.string() + "\nTo=" + outbox.string() + "\n");
    testing::WriteFile(inbox / "before.txt", "before");

    QProcess running;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    running.setProcessEnvironment(environment);
    running.setWorkingDirectory(QString::fromStdString(root.path().string()));
    running.start(QString::fromStdString((program / "tavrel").string()));
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(AppearsWithin(outbox / "before.txt", std::chrono::seconds(20)));

    // As a package manager does it: the new file under a temporary name, renamed over.
    fs::copy_file(program / "tavrel", program / "tavrel.new");
    fs::rename(program / "tavrel.new", program / "tavrel");
    testing::WriteFile(inbox / "after.txt", "after");

    EXPECT_TRUE(AppearsWithin(outbox / "after.txt", std::chrono::seconds(10)));
    running.terminate();
    running.waitForFinished();
}
#endif

}  // namespace
}  // namespace tavrel
