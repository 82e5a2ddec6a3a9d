#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "EscapedText.h"
#include "ProgramFolder.h"
#include "TemporaryFolder.h"
#include "TerminalSafe.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "SecondDriveFolder.h"
#include "UniqueHandle.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "AnotherUsersLock.h"
#endif

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;  // file under the root: content

// Every file under `root` with its content, so that any change shows up in a comparison;
// the program's history is looked at on its own, and its lock is the program's alone.
Snapshot TakeSnapshot(const fs::path& root) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path name = entry.path().filename();
        if (entry.is_regular_file() && name != "History.log" && name != ".tavrel.lock") {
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
                                                                         {"held.MP4", "waiting"}};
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

// A settings folder with one task at a one-second interval over real folders, whose target
// already holds a file of one name: that file stays behind at every pass.
class SettingsFolder {
  public:
    SettingsFolder() {
        for (const fs::path& folder : {inbox(), outbox()}) {
            fs::create_directory(folder);
        }
        testing::WriteFile(inbox() / "taken.txt", "new");
        testing::WriteFile(outbox() / "taken.txt", "old");
        testing::WriteFile(root_ / "Config.ini",
                           "[Interval]\nHour=00\nMinute=00\nSecond=01\n"
                           "[Task1]\nFileType=*.txt\nFrom=" +
                               inbox().string() + "\nTo=" + outbox().string() + "\n");
    }
    fs::path path() const { return root_.path(); }
    fs::path inbox() const { return root_ / "inbox"; }
    fs::path outbox() const { return root_ / "outbox"; }
    // A pass has run since the call: a file put into the inbox reached the outbox.
    bool PassRan(const std::string& name) const {
        testing::WriteFile(inbox() / name, name);
        return AppearsWithin(outbox() / name, std::chrono::seconds(20));
    }
    std::size_t HistoryLinesAbout(const std::string& file) const {
        std::istringstream history(testing::ReadFile(root_ / "History.log"));
        std::size_t count = 0;
        for (std::string line; std::getline(history, line);) {
            count += line.find("\t" + file + "\t") != std::string::npos;
        }
        return count;
    }

  private:
    testing::TemporaryFolder root_;
};

// The program without a screen, as the service runs it, in `folder`; the user's private
// runtime folder is one of the test's own.
class Started {
  public:
    Started(const fs::path& folder, const fs::path& runtime) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(QString::fromStdString(folder.string()));
        process_.start(QString::fromStdString((ProgramFolder() / TAVREL_PROGRAM).string()));
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Started() {
        process_.kill();
        process_.waitForFinished();
    }
    QProcess& process() { return process_; }
    bool EndsWithin(std::chrono::seconds time) {
        return process_.waitForFinished(
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()));
    }
    std::string Errors() { return process_.readAllStandardError().toStdString(); }

  private:
    QProcess process_;
};

class OneProgramPerFolder : public ::testing::Test {
  protected:
    OneProgramPerFolder() { fs::permissions(runtime_.path(), fs::perms::owner_all); }
    testing::TemporaryFolder runtime_;
};

// A second start in a served folder says so in one line and ends, and the history gets
// one line for a problem that comes back at every pass, not one per program.
TEST_F(OneProgramPerFolder, ASecondStartEndsAndTheProblemIsRecordedOnce) {
    SettingsFolder folder;
    Started first(folder.path(), runtime_.path());
    ASSERT_TRUE(folder.PassRan("one.txt"));
    Started second(folder.path(), runtime_.path());
    ASSERT_TRUE(second.EndsWithin(std::chrono::seconds(10)));
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(second.Errors(), "Tavrel already runs for this settings folder; this start ends: " +
                                   fs::canonical(folder.path()).string() + "\n");
    EXPECT_TRUE(folder.PassRan("two.txt"));
    EXPECT_TRUE(folder.PassRan("three.txt"));
    EXPECT_EQ(first.process().state(), QProcess::Running);
    EXPECT_EQ(folder.HistoryLinesAbout("taken.txt"), 1u);
    // Only what a user should read: the history's lines, and no notice of Qt's.
    EXPECT_EQ(first.Errors(), "");
}

// A killed program holds no lock and its socket is no obstacle: the next start serves the
// folder, and a start after that finds it.
TEST_F(OneProgramPerFolder, AKilledFirstProgramNeverBlocksTheNextStart) {
    SettingsFolder folder;
    {
        Started killed(folder.path(), runtime_.path());
        ASSERT_TRUE(folder.PassRan("one.txt"));
        killed.process().kill();
        ASSERT_TRUE(killed.EndsWithin(std::chrono::seconds(10)));
    }
    Started next(folder.path(), runtime_.path());
    EXPECT_TRUE(folder.PassRan("two.txt"));
    EXPECT_EQ(next.process().state(), QProcess::Running);
    Started later(folder.path(), runtime_.path());
    EXPECT_TRUE(later.EndsWithin(std::chrono::seconds(10)));
}

TEST_F(OneProgramPerFolder, TwoFoldersRunTwoPrograms) {
    SettingsFolder one, two;
    Started first(one.path(), runtime_.path());
    Started second(two.path(), runtime_.path());
    EXPECT_TRUE(one.PassRan("a.txt"));
    EXPECT_TRUE(two.PassRan("b.txt"));
    EXPECT_EQ(first.process().state(), QProcess::Running);
    EXPECT_EQ(second.process().state(), QProcess::Running);
}

// The start at login of Windows names the folder on the command line.
TEST_F(OneProgramPerFolder, TheSettingsFolderMayBeNamedOnTheCommandLine) {
    SettingsFolder folder;
    testing::TemporaryFolder elsewhere;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.path().string()));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(elsewhere.path().string()));
    program.start(QString::fromStdString((ProgramFolder() / TAVREL_PROGRAM).string()),
                  {"--settings-folder", QString::fromStdString(folder.path().string())});
    EXPECT_TRUE(folder.PassRan("a.txt"));
    program.kill();
    program.waitForFinished();
    EXPECT_FALSE(fs::exists(elsewhere / "History.log"));
}

// A settings folder others may write in (mode 1777), where another user planted the lock
// file and holds its lock: the user's program starts all the same, runs its passes, and
// says why it does without that lock, naming the file and its owner.
TEST_F(OneProgramPerFolder, AnotherUsersLockNeverKeepsTheProgramFromStarting) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can act as two users";
    }
    SettingsFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 01777), 0);
    const fs::path lock = fs::canonical(folder.path()) / ".tavrel.lock";
    testing::AnotherUsersLock planted(lock, 65534);
    ASSERT_TRUE(planted.held());

    Started program(folder.path(), runtime_.path());
    EXPECT_TRUE(folder.PassRan("one.txt"));
    EXPECT_EQ(program.process().state(), QProcess::Running);
    std::string errors;
    while (errors.find('\n') == std::string::npos && program.process().waitForReadyRead(10000)) {
        errors += program.Errors();
    }
    EXPECT_EQ(errors, "Tavrel does not trust the lock file " + lock.string() +
                          ": it belongs to nobody. Another user could hold it to keep Tavrel "
                          "from starting here, so Tavrel runs without it. Keep the settings in "
                          "a folder only you may write in.\n");
    // A second start of the user's still finds the first, which answers it.
    Started second(folder.path(), runtime_.path());
    ASSERT_TRUE(second.EndsWithin(std::chrono::seconds(10)));
    EXPECT_EQ(second.process().exitCode(), 0);
}

// What the program prints (its history lines, what it says at start) holds names others
// chose in a shared folder, and folders named on the command line: all of it escaped, so
// none hands a terminal a command.
TEST_F(OneProgramPerFolder, PrintsNamesAndFoldersEscaped) {
    SettingsFolder folder;
    const std::string hostile = "\x1b]0;owned\x07\x1b[2J\xc2\x9b.txt";
    testing::WriteFile(folder.inbox() / hostile, "new");
    testing::WriteFile(folder.outbox() / hostile, "old");
    std::string output;
    {
        Started program(folder.path(), runtime_.path());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output.find(EscapedText(hostile)) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            program.process().waitForReadyRead(100);
            output += program.process().readAllStandardOutput().toStdString();
        }
    }
    EXPECT_NE(output.find("\t" + EscapedText(hostile) + "\tstayed\t"), std::string::npos)
        << EscapedText(output);
    EXPECT_TRUE(testing::TerminalSafe(output)) << EscapedText(output);

    // Two levels missing: a folder whose last part alone is missing is made.
    testing::TemporaryFolder elsewhere;
    const fs::path gone = elsewhere / "gone\x1b[2J\x07" / "settings";
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((ProgramFolder() / TAVREL_PROGRAM).string()),
                  {"--settings-folder", QString::fromStdString(gone.string())});
    ASSERT_TRUE(program.waitForFinished(20000));
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_NE(errors.find(EscapedText(gone.string())), std::string::npos) << EscapedText(errors);
    EXPECT_TRUE(testing::TerminalSafe(errors)) << EscapedText(errors);
}
#endif

}  // namespace
}  // namespace tavrel
