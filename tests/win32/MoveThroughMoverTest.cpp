#include <windows.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DrivePairs.h"
#include "EnglishReasons.h"
#include "IniHelper.h"
#include "MoveOutcome.h"
#include "NamedTurn.h"
#include "PassRecorder.h"
#include "ShellHelper.h"
#include "TaskTable.h"
#include "TemporaryFolder.h"
#include "UniqueHandle.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectoryScope;
using testing::TemporaryFolder;
using testing::Utf8Path;

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The launcher does not wait for the mover, so the test waits for its work, with a bound: a
// starting mover may take seconds under Wine, a lost one never finishes.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The end of the mover `start` starts, as the launcher tells it, within a bound.
std::optional<MoveEnd> ReportedEnd(const std::function<bool(MoveEnded)>& start) {
    auto told = std::make_shared<std::promise<MoveEnd>>();
    std::future<MoveEnd> end = told->get_future();
    if (!start([told](MoveEnd ended) { told->set_value(std::move(ended)); })) {
        return std::nullopt;
    }
    if (end.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        return std::nullopt;
    }
    return end.get();
}

std::optional<MoveEnd> ReportedEnd(const std::string& parameters, MoveMode mode) {
    return ReportedEnd(
        [&](MoveEnded ended) { return RunReportingCommand(parameters, mode, std::move(ended)); });
}

TEST(MoveThroughMover, MovePassMovesTheMatchingFilesOfEveryTask) {
    TemporaryFolder scratch;
    CurrentDirectoryScope scope(scratch.path());
    // Blanks, shell characters and letters outside ASCII, which the quotes must carry, and
    // a target named with a backslash at its end, before the closing quote.
    const fs::path from = scratch / Utf8Path("From Vidéos & (1)");
    const fs::path to = scratch / Utf8Path("To 中文 ^ 100%");
    const fs::path other = scratch / "Other";
    for (const fs::path& folder : {from, to, other}) {
        fs::create_directory(folder);
    }
    testing::WriteFile(from / "a.MP4", "first");
    testing::WriteFile(from / "b.mp4", "second");
    testing::WriteFile(from / "keep.txt", "stays");
    testing::WriteFile(other / "report.doc", "named");
    ASSERT_EQ(AddTask("*.MP4", Utf8(from), Utf8(to)).status, AddTaskStatus::Stored);
    ASSERT_EQ(AddTask("report.doc", Utf8(other), Utf8(to) + "\\").status, AddTaskStatus::Stored);

    // Passes run as the program runs them: through the recorder, which starts each task's
    // mover and tells once all of them ended.
    auto ended = std::make_shared<std::promise<PassTally>>();
    std::future<PassTally> tally = ended->get_future();
    PassRecorder recorder(RunReportingCommand,
                          [ended](const PassTally& pass) { ended->set_value(pass); });
    TaskTable table([&recorder](const TaskLaunch& launch) { return recorder.Launch(launch); });
    table.Load();
    ASSERT_EQ(table.RunMovePass(), 2);
    ASSERT_EQ(tally.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(tally.get().moved, 3);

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

TEST(MoveThroughMover, FiveCommandsRunSideBySide) {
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
    for (const std::string& name : names) {
        const std::optional<std::string> parameters = MoveParameters({name, Utf8(from), Utf8(to)});
        ASSERT_TRUE(parameters.has_value());
        EXPECT_TRUE(RunReportingCommand(*parameters, MoveMode::Move, [](MoveEnd) {}));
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

// The mover tells the program what it did, file by file, as on Linux: so History, the
// problem count and Preview work on Windows too.
TEST(MoveThroughMover, EachMoverReportsWhatItDid) {
    TemporaryFolder scratch;
    const fs::path from = scratch / "from", to = scratch / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    testing::WriteFile(from / "new.jpg", "new");
    testing::WriteFile(from / "taken.jpg", "mine");
    testing::WriteFile(to / "taken.jpg", "theirs");
    const std::string parameters = *MoveParameters({"*.jpg", Utf8(from), Utf8(to)});

    const std::optional<MoveEnd> preview = ReportedEnd(parameters, MoveMode::Preview);
    ASSERT_TRUE(preview && preview->report);
    EXPECT_EQ(ReadMoveReport(*preview->report).moved, std::vector<std::string>{"new.jpg"});
    EXPECT_TRUE(fs::exists(from / "new.jpg"));

    const std::optional<MoveEnd> move = ReportedEnd(parameters, MoveMode::Move);
    ASSERT_TRUE(move && move->report);
    EXPECT_EQ(move->killedBy, 0);
    const MoveOutcome outcome = ReadMoveReport(*move->report);
    EXPECT_EQ(outcome.moved, std::vector<std::string>{"new.jpg"});
    ASSERT_EQ(outcome.notMoved.size(), 1u);
    EXPECT_EQ(outcome.notMoved[0].reason.Text(), TargetExistsReason);
    EXPECT_EQ(testing::ReadFile(to / "taken.jpg"), "theirs");

    // Back as the History window moves it: named exactly, only while it is as the move
    // left it.
    ASSERT_EQ(outcome.stamps.count("new.jpg"), 1u);
    const std::optional<MoveEnd> back = ReportedEnd([&](MoveEnded ended) {
        return RunMoveBackCommand(*MoveParameters({"new.jpg", Utf8(to), Utf8(from)}),
                                  outcome.stamps.at("new.jpg"), {}, std::move(ended));
    });
    ASSERT_TRUE(back && back->report);
    EXPECT_EQ(ReadMoveReport(*back->report).moved, std::vector<std::string>{"new.jpg"});
    EXPECT_EQ(testing::ReadFile(from / "new.jpg"), "new");

    const std::optional<MoveEnd> missing =
        ReportedEnd(*MoveParameters({"*.jpg", Utf8(scratch / "gone"), Utf8(to)}), MoveMode::Move);
    ASSERT_TRUE(missing && missing->report);
    EXPECT_NE(ReadMoveReport(*missing->report).error.Text().find("does not exist"),
              std::string::npos);
}

// The movers this program started that are still running.
std::vector<UniqueHandle> OwnMovers() {
    std::vector<UniqueHandle> movers;
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() &&
            _wcsicmp(entry.szExeFile, L"tavrel-cmd.exe") == 0) {
            movers.emplace_back(
                OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        }
    }
    return movers;
}

// A mover that crashed (here: ended with an access violation's code, in the middle of its
// run) is told with the code the system gave it, which the history then names. The test
// holds the source folder's turn, so the mover waits inside its run until it is killed.
TEST(MoveThroughMover, AMoverThatCrashedIsToldAsSuch) {
    TemporaryFolder scratch;
    const fs::path from = scratch / "from", to = scratch / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    testing::WriteFile(from / "clip.mp4", "clip");
    const UniqueHandle folder(CreateFileW(
        from.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::optional<std::wstring> finalPath = FinalPathOf(folder.get());
    ASSERT_TRUE(finalPath);
    const NamedTurn turn(L"move", *finalPath, 0);
    ASSERT_TRUE(turn.held());
    auto told = std::make_shared<std::promise<MoveEnd>>();
    std::future<MoveEnd> end = told->get_future();
    const bool started =
        RunReportingCommand(*MoveParameters({"*.mp4", Utf8(from), Utf8(to)}), MoveMode::Move,
                            [told](MoveEnd ended) { told->set_value(std::move(ended)); });
    ASSERT_TRUE(started);
    std::vector<UniqueHandle> movers;
    ASSERT_TRUE(WaitFor([&movers] {
        movers = OwnMovers();
        return !movers.empty();
    }));
    for (const UniqueHandle& mover : movers) {
        TerminateProcess(mover.get(), 0xC0000005);
    }
    ASSERT_EQ(end.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const MoveEnd ended = end.get();
    EXPECT_EQ(static_cast<DWORD>(ended.killedBy), 0xC0000005u);
    const std::vector<HistoryEvent> events = EventsOfReport(
        TaskEvent(1, {"*.mp4", Utf8(from), Utf8(to)}), ended.report.value_or(""), ended.killedBy);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().outcome, Outcome::Failed);
    EXPECT_NE(events.back().reason.find("0xC0000005"), std::string::npos) << events.back().reason;
    EXPECT_EQ(testing::ReadFile(from / "clip.mp4"), "clip");
}

}  // namespace
}  // namespace tavrel
