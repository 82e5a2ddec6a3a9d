#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "TemporaryFolder.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "SecondDriveFolder.h"
#include "UniqueHandle.h"
#endif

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

    // A bound, not a wait: under Wine the program and each mover take seconds to start.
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

#ifdef _WIN32
// The names of the programs started in a job: the job tells of each as it is created, and
// a handle to its process, taken at once, keeps it to be named even after it ended.
class StartedPrograms {
  public:
    StartedPrograms()
        : job_(CreateJobObjectW(nullptr, nullptr)),
          port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT associate{job_.get(), port_.get()};
        SetInformationJobObject(job_.get(), JobObjectAssociateCompletionPortInformation, &associate,
                                sizeof associate);
    }

    HANDLE job() const { return job_.get(); }

    // Takes note of the programs started so far, waiting `milliseconds` for the first.
    void Note(DWORD milliseconds) {
        DWORD message = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* process = nullptr;
        for (DWORD wait = milliseconds;
             GetQueuedCompletionStatus(port_.get(), &message, &key, &process, wait); wait = 0) {
            if (message != JOB_OBJECT_MSG_NEW_PROCESS) {
                continue;
            }
            const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(process));
            processes_.emplace_back(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        }
    }

    // The programs' names, and how many could not be named.
    std::pair<std::set<std::wstring>, int> Names() const {
        std::pair<std::set<std::wstring>, int> names;
        for (const UniqueHandle& process : processes_) {
            wchar_t path[MAX_PATH] = {};
            DWORD length = MAX_PATH;
            if (process && QueryFullProcessImageNameW(process.get(), 0, path, &length)) {
                names.first.insert(fs::path(path).filename().wstring());
            } else {
                ++names.second;
            }
        }
        return names;
    }

  private:
    UniqueHandle job_;
    UniqueHandle port_;
    std::vector<UniqueHandle> processes_;
};

// The history's events as (file, outcome) pairs.
std::multiset<std::pair<std::string, std::string>> HistoryEvents(const fs::path& history) {
    std::multiset<std::pair<std::string, std::string>> events;
    std::istringstream lines(testing::ReadFile(history));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() >= 7) {
            events.emplace(fields[5], fields[6]);
        }
    }
    return events;
}

// The program on Windows starts its own mover, never cmd.exe, over folders on two drives:
// each file that moved and each that stayed (a name taken in the target, a file another
// program writes) is named in the history.
TEST(EndToEnd, OnWindowsEveryFileMovedOrKeptIsInTheHistory) {
    testing::TemporaryFolder root;
    testing::SecondDriveFolder other;
    if (!other.usable()) {
        GTEST_SKIP() << "no second drive in TAVREL_TEST_SECOND_DRIVE";
    }
    const fs::path camera = root / "Camera", photos = root / "Photos", outbox = root / "outbox";
    const fs::path archive = other / "Archive", inbox = other / "inbox";
    for (const fs::path& folder : {camera, photos, outbox, archive, inbox}) {
        fs::create_directory(folder);
    }
    for (const char* name : {"clip.MP4", "taken.MP4", "held.MP4", "photo.jpg"}) {
        testing::WriteFile(camera / name, name);
    }
    testing::WriteFile(archive / "taken.MP4", "already archived");
    testing::WriteFile(inbox / "report.txt", "report");
    const UniqueHandle writer(CreateFileW((camera / "held.MP4").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    const auto text = [](const fs::path& path) { return path.string(); };
    testing::WriteFile(
        root / "Config.ini",
        "[Interval]\nHour=00\nMinute=00\nSecond=02\n"
        "[Task1]\nFileType=*.MP4\nFrom=" +
            text(camera) + "\nTo=" + text(archive) +
            "\n[Task2]\nFileType=*.jpg\nFrom=" + text(camera) + "\nTo=" + text(photos) +
            "\n[Task3]\nFileType=report.txt\nFrom=" + text(inbox) + "\nTo=" + text(outbox) + "\n");

    StartedPrograms started;
    std::wstring commandLine =
        L"\"" + (ProgramFolder() / TAVREL_PROGRAM).wstring() + L"\" -platform offscreen";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED, nullptr, root.path().c_str(), &startup, &program));
    const UniqueHandle process(program.hProcess);
    const UniqueHandle thread(program.hThread);
    ASSERT_TRUE(AssignProcessToJobObject(started.job(), process.get()));
    ResumeThread(thread.get());

    const std::multiset<std::pair<std::string, std::string>> expected = {{"clip.MP4", "moved"},
                                                                         {"photo.jpg", "moved"},
                                                                         {"report.txt", "moved"},
                                                                         {"taken.MP4", "stayed"},
                                                                         {"held.MP4", "stayed"}};
    const auto recorded = [&] {
        const auto events = HistoryEvents(root / "History.log");
        return std::ranges::all_of(expected,
                                   [&](const auto& event) { return events.contains(event); });
    };
    // A bound, not a wait: under Wine the program and each mover take seconds to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!recorded() && std::chrono::steady_clock::now() < deadline) {
        started.Note(50);
    }
    started.Note(0);
    EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_TIMEOUT) << "the program must still run";
    TerminateJobObject(started.job(), 1);

    const auto events = HistoryEvents(root / "History.log");
    for (const auto& event : expected) {
        EXPECT_TRUE(events.contains(event)) << event.first << " " << event.second << "\n"
                                            << testing::ReadFile(root / "History.log");
    }
    EXPECT_EQ(testing::ReadFile(archive / "clip.MP4"), "clip.MP4");
    EXPECT_EQ(testing::ReadFile(archive / "taken.MP4"), "already archived");
    EXPECT_EQ(testing::ReadFile(photos / "photo.jpg"), "photo.jpg");
    EXPECT_EQ(testing::ReadFile(outbox / "report.txt"), "report");
    EXPECT_TRUE(fs::exists(camera / "held.MP4"));
    const auto [names, unnamed] = started.Names();
    EXPECT_TRUE(names.contains(L"tavrel-cmd.exe")) << unnamed << " programs not named";
    EXPECT_FALSE(names.contains(L"cmd.exe"));
    EXPECT_FALSE(names.contains(L"conhost.exe"));
}
#else
// Windows never lets the file of a running program be replaced; elsewhere an upgrade does.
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
