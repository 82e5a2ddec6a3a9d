#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HistoryFile.h"
#include "SettingsFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::ReadFile;
using testing::WriteFile;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// True once some other handle has the history open for writing: from then on nobody can
// open it while refusing to share writing.
bool OpenForWritingElsewhere() {
    const HANDLE probe =
        ::CreateFileA(HistoryFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// One copy of the program holds the history's turn while a second has the file open and
// waits for it. The first makes the full file the older history and begins a new one; the
// second, given its turn, must see that its file is no longer the history and append to the
// new one, never rename the new one over the older history.
TEST(HistoryRotationOnWindows, AWriterThatWaitedFollowsTheNewFile) {
    testing::TemporaryFolder folder;
    const testing::CurrentDirectoryScope inFolder(folder.path());
    const std::string full(100, 'o');
    WriteFile(HistoryFileName, full);
    const HANDLE first = ::CreateFileA(HistoryFileName, GENERIC_READ, ShareAll, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    ASSERT_TRUE(::LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));

    int appended = -1;
    std::thread second([&appended] {
        // The probe below refuses to share writing for an instant, and a writer's open
        // that meets it fails: that refusal is the probe's doing, so the writer opens again.
        for (int attempt = 0; attempt < 1000 && appended != 0 && appended != EWOULDBLOCK;
             ++attempt) {
            appended = detail::AppendToFile(
                HistoryFileName, OlderHistoryFileName, "second\n", 64, std::chrono::seconds(60),
                [](const std::string&, const std::string&) { return std::string(); });
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!OpenForWritingElsewhere() && std::chrono::steady_clock::now() < deadline) {
        ::Sleep(5);
    }
    const bool waiting = OpenForWritingElsewhere();
    EXPECT_TRUE(::MoveFileExA(HistoryFileName, OlderHistoryFileName, MOVEFILE_REPLACE_EXISTING));
    WriteFile(HistoryFileName, "first\n");
    ::UnlockFileEx(first, 0, MAXDWORD, MAXDWORD, &whole);
    ::CloseHandle(first);
    second.join();

    ASSERT_TRUE(waiting) << "the second writer never opened the history";
    EXPECT_EQ(appended, 0);
    EXPECT_EQ(ReadFile(OlderHistoryFileName), full);
    EXPECT_EQ(ReadFile(HistoryFileName), "first\nsecond\n");
}

// The file a writer makes the older history is read through the handle that holds its
// lock, which keeps every other handle out: the problems still standing in the older
// history are carried into the new one, and one that has ended is let go.
TEST(HistoryRotationOnWindows, AProblemStillStandingOutlivesAFloodOfNews) {
    testing::TemporaryFolder folder;
    const testing::CurrentDirectoryScope inFolder(folder.path());
    HistoryEvent real{"2026-12-15 09:54:06",
                      1,
                      "*.jpg",
                      "C:\\in",
                      "C:\\out",
                      "real.jpg",
                      Outcome::Stayed,
                      "a file of this name is already in the target folder"};
    HistoryEvent ended = real;
    ended.file = "ended.jpg";
    HistoryEvent moved = ended;
    moved.outcome = Outcome::Moved;
    moved.reason.clear();
    ASSERT_EQ(AppendHistory({real, ended}), "");
    ASSERT_EQ(AppendHistory({moved}), "");
    std::vector<HistoryEvent> flood;
    for (std::uintmax_t size = 0; size < 5 * HistoryLimitBytes / 2;) {
        HistoryEvent news = moved;
        news.file = "clip " + std::to_string(100000 + flood.size()) + ".jpg";
        size += FormatHistoryLine(news).size();
        flood.push_back(std::move(news));
    }
    ASSERT_EQ(AppendHistory(flood), "");
    ASSERT_EQ(AppendHistory(flood), "");

    const std::vector<HistoryEvent> kept = ReadHistory();
    EXPECT_EQ(std::count(kept.begin(), kept.end(), real), 1);
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                            [](const HistoryEvent& event) { return event.file == "ended.jpg"; }),
              0);
    EXPECT_LE(ReadFile(HistoryFileName).size(), HistoryLimitBytes);
    EXPECT_LE(ReadFile(OlderHistoryFileName).size(), HistoryLimitBytes);
}

}  // namespace
}  // namespace tavrel
