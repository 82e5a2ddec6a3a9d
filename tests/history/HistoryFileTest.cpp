#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HistoryFile.h"
#include "ReadOnlyFolder.h"
#include "SettingsFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectoryScope;
using testing::TemporaryFolder;

HistoryEvent Numbered(int number, const std::string& writer = "a") {
    return {"2026-12-15 09:54:06",
            1,
            "*.mp4",
            "/in",
            "/out",
            "clip " + writer + " " + std::to_string(number) + ".mp4",
            Outcome::Moved,
            ""};
}

class HistoryFileTest : public ::testing::Test {
  protected:
    TemporaryFolder folder_;
    CurrentDirectoryScope inFolder_{folder_.path()};
};

TEST_F(HistoryFileTest, KeepsEventsInTheOrderTheyHappened) {
    EXPECT_EQ(AppendHistory({Numbered(1), Numbered(2)}), "");
    EXPECT_EQ(AppendHistory({Numbered(3)}), "");

    EXPECT_EQ(ReadHistory(), (std::vector<HistoryEvent>{Numbered(1), Numbered(2), Numbered(3)}));
    EXPECT_TRUE(fs::exists(folder_ / HistoryFileName));
}

// Once the history holds its limit a new one begins and the one before is kept: the two
// stay within twice the limit, and the newest events are always there.
TEST_F(HistoryFileTest, StaysBoundedAndKeepsTheNewestEvents) {
    const std::size_t lineSize = FormatHistoryLine(Numbered(100000)).size();
    const int events = static_cast<int>(3 * HistoryLimitBytes / lineSize);
    int last = 0;
    for (int number = 100000; number < 100000 + events; number += 100) {
        std::vector<HistoryEvent> batch;
        for (last = number; last < number + 100; ++last) {
            batch.push_back(Numbered(last));
        }
        ASSERT_EQ(AppendHistory(batch), "");
    }

    EXPECT_LE(fs::file_size(folder_ / HistoryFileName), HistoryLimitBytes);
    EXPECT_LE(fs::file_size(folder_ / OlderHistoryFileName), HistoryLimitBytes);
    const std::vector<HistoryEvent> kept = ReadHistory();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), Numbered(last - 1));
    for (std::size_t i = 1; i < kept.size(); ++i) {
        ASSERT_LT(kept[i - 1].file, kept[i].file) << "events out of order at " << i;
    }
}

// However much news comes at once (a pass that moved thousands of files others dropped
// into a shared folder), neither file grows past the limit, and a problem that still
// stands is carried into each new history, while one that has ended is let go.
TEST_F(HistoryFileTest, AProblemStillStandingOutlivesAnyFloodOfNews) {
    HistoryEvent real = Numbered(1);
    real.file = "real.jpg";
    real.outcome = Outcome::Stayed;
    real.reason = "a file of this name is already in the target folder";
    HistoryEvent ended = real;
    ended.file = "ended.jpg";
    HistoryEvent moved = ended;
    moved.outcome = Outcome::Moved;
    moved.reason.clear();
    ASSERT_EQ(AppendHistory({real, ended}), "");
    ASSERT_EQ(AppendHistory({moved}), "");

    const std::size_t lineSize = FormatHistoryLine(Numbered(100000)).size();
    const int perPass = static_cast<int>(5 * HistoryLimitBytes / 2 / lineSize);
    std::vector<HistoryEvent> flood;
    for (int pass = 0; pass < 2; ++pass) {
        flood.clear();
        for (int number = 100000; number < 100000 + perPass; ++number) {
            flood.push_back(Numbered(number));
        }
        ASSERT_EQ(AppendHistory(flood), "");
        EXPECT_LE(fs::file_size(folder_ / HistoryFileName), HistoryLimitBytes) << "pass " << pass;
        EXPECT_LE(fs::file_size(folder_ / OlderHistoryFileName), HistoryLimitBytes)
            << "pass " << pass;
    }

    const std::vector<HistoryEvent> kept = ReadHistory();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(std::ranges::count(kept, real), 1);
    EXPECT_EQ(std::ranges::count(kept, "ended.jpg", &HistoryEvent::file), 0);
    EXPECT_EQ(kept.back(), flood.back());
}

// Two copies of the program appending at once, each through many rotations.
TEST_F(HistoryFileTest, TwoWritersNeverTearALine) {
    constexpr int Lines = 3000;
    const auto write = [](const std::string& writer) {
        for (int i = 0; i < Lines; i += 10) {
            std::vector<HistoryEvent> batch;
            for (int j = i; j < i + 10; ++j) {
                batch.push_back(Numbered(100000 + j, writer));
            }
            if (!AppendHistory(batch).empty()) {
                return false;
            }
        }
        return true;
    };
    testing::ChildProcess first([&] { return write("a"); });
    testing::ChildProcess second([&] { return write("b"); });
    ASSERT_TRUE(first.Succeeded());
    ASSERT_TRUE(second.Succeeded());

    std::string text;
    for (const char* file : {OlderHistoryFileName, HistoryFileName}) {
        text += testing::ReadFile(folder_ / file);
    }
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        ASSERT_TRUE(ParseHistoryLine(std::string_view(text).substr(start, end - start)))
            << "a torn line: " << text.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(lines, ReadHistory().size());
}

TEST_F(HistoryFileTest, ClearingLeavesNothing) {
    ASSERT_EQ(AppendHistory({Numbered(1)}), "");

    EXPECT_TRUE(ClearHistory());
    EXPECT_TRUE(ReadHistory().empty());
    EXPECT_TRUE(ClearHistory());
}

// The history is only a record: what keeps it from being written is told, never more.
TEST_F(HistoryFileTest, AFolderThatCannotBeWrittenCostsOnlyTheRecord) {
    const fs::path settings = folder_ / "settings";
    fs::create_directory(settings);
    const testing::ReadOnlyFolder readOnly(settings);
    if (!readOnly.active()) {
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    // Entered once read-only: a folder entered before keeps the way it was mounted.
    const CurrentDirectoryScope inSettings(settings);
    EXPECT_NE(AppendHistory({Numbered(1)}), "");
    EXPECT_TRUE(ReadHistory().empty());
}

TEST_F(HistoryFileTest, ANamedPipeInItsPlaceNeverBlocks) {
    ASSERT_EQ(mkfifo(HistoryFileName, 0644), 0);

    EXPECT_NE(AppendHistory({Numbered(1)}), "");
    EXPECT_TRUE(ReadHistory().empty());
}

// The history is written only into a file of its own: a link is never followed to wherever
// it points, and a file nobody may write is left as it is, even by an administrator, as
// the settings file is. Either is told, as any history that cannot be written.
TEST_F(HistoryFileTest, ALinkOrAFileNobodyMayWriteIsNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& elsewhere)> make;
        const char* told;
    };
    const Case cases[] = {
        {"a link",
         [](const fs::path& elsewhere) { fs::create_symlink(elsewhere, HistoryFileName); }, "link"},
        {"read-only",
         [](const fs::path&) {
             testing::WriteFile(HistoryFileName, "");
             fs::permissions(HistoryFileName, fs::perms::owner_read | fs::perms::group_read |
                                                  fs::perms::others_read);
         },
         ""},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.name);
        const fs::path settings = folder_ / tried.name;
        fs::create_directory(settings);
        const fs::path elsewhere = folder_ / (std::string(tried.name) + " elsewhere");
        testing::WriteFile(elsewhere, "someone's file\n");
        const CurrentDirectoryScope inSettings(settings);
        tried.make(elsewhere);

        const std::string problem = AppendHistory({Numbered(1)});
        EXPECT_NE(problem.find(tried.told), std::string::npos) << problem;
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(testing::ReadFile(elsewhere), "someone's file\n");
        EXPECT_TRUE(ReadHistory().empty());
    }
}

// Anyone who may read the history may lock it; a writer waits a moment for its turn and
// then gives up, telling why, rather than waiting as long as the lock is held.
TEST_F(HistoryFileTest, ALockHeldByAnotherProgramIsWaitedForOnlyAMoment) {
    ASSERT_EQ(AppendHistory({Numbered(1)}), "");
    const int held = open(HistoryFileName, O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    testing::ChildProcess append(
        [] { return AppendHistory({Numbered(2)}).find("locked") != std::string::npos; });
    EXPECT_TRUE(append.EndsWithin(std::chrono::seconds(20)));
    EXPECT_TRUE(append.Succeeded());
    close(held);
    EXPECT_EQ(ReadHistory(), std::vector<HistoryEvent>{Numbered(1)});
}

}  // namespace
}  // namespace tavrel
