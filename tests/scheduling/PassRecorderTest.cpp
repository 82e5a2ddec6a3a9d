#include "PassRecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ChildProcess.h"

#include "HistoryFile.h"
#include "MoveOutcome.h"
#include "ReadOnlyFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Movers that end when the test says so, with the report the test gives.
struct FakeMovers {
    std::vector<MoveEnded> running;
    bool start = true;

    PassRecorder::Starter Starter() {
        return [this](const std::string&, MoveMode, MoveEnded ended) {
            if (start) {
                running.push_back(std::move(ended));
            }
            return start;
        };
    }
    void End(std::size_t index, const MoveOutcome& outcome, int killedBy = 0) {
        running[index]({WriteMoveReport(outcome), killedBy});
    }
};

MoveOutcome Outcome(std::vector<std::string> moved, std::vector<NotMoved> stayed = {}) {
    MoveOutcome outcome;
    outcome.moved = std::move(moved);
    outcome.notMoved = std::move(stayed);
    return outcome;
}

class PassRecorderTest : public ::testing::Test {
  protected:
    // Launches a pass of `tasks`, as the task table does.
    void Pass(const std::vector<Task>& tasks) { PassOf(recorder_, tasks); }
    static void PassOf(PassRecorder& recorder, const std::vector<Task>& tasks) {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            recorder.Launch({static_cast<int>(i) + 1, tasks[i], MoveParameters(tasks[i]),
                             SW_SHOWNORMAL, static_cast<int>(i), static_cast<int>(tasks.size())});
        }
    }
    std::vector<std::string> Recorded() {
        recorder_.SettleHistory();
        std::vector<std::string> lines;
        for (const HistoryEvent& event : ReadHistory()) {
            lines.push_back(std::to_string(event.slot) + " " + event.file + " " +
                            std::string(OutcomeWord(event.outcome)));
        }
        return lines;
    }

    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
    FakeMovers movers_;
    std::vector<int> notices_;  // the new problems of each pass that had any
    std::vector<PassTally> tallies_;
    PassRecorder recorder_{movers_.Starter(), [this](const PassTally& tally) {
                               tallies_.push_back(tally);
                               if (tally.newProblems > 0) {
                                   notices_.push_back(tally.newProblems);
                               }
                           }};
    const Task videos_{"*.mp4", "/in", "/out"};
    const Task photos_{"*.jpg", "/pictures", "/archive"};
};

// However many movers a pass starts and whatever they leave behind, the desktop hears of
// it once, when the pass's last mover ended.
TEST_F(PassRecorderTest, RecordsEveryMoverAndTellsOfNewProblemsOncePerPass) {
    Pass({videos_, photos_});
    movers_.End(1, Outcome({"a.jpg"}, {{"b.jpg", "name taken"}, {"c.jpg", "in use"}}));
    EXPECT_TRUE(notices_.empty());
    movers_.End(0, Outcome({"clip.mp4"}));

    EXPECT_EQ(notices_, std::vector<int>{2});
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"2 a.jpg moved", "2 b.jpg stayed",
                                                    "2 c.jpg stayed", "1 clip.mp4 moved"}));

    // The same problems again are no news, but they still count in the pass's tally.
    Pass({videos_, photos_});
    movers_.End(2, Outcome({}));
    movers_.End(3, Outcome({}, {{"b.jpg", "name taken"}, {"c.jpg", "in use"}}));
    EXPECT_EQ(notices_, std::vector<int>{2});
    EXPECT_EQ(Recorded().size(), 4u);
    ASSERT_EQ(tallies_.size(), 2u);
    EXPECT_EQ(tallies_[0].moved, 2);
    EXPECT_EQ(tallies_[0].problems, 2);
    EXPECT_EQ(tallies_[1].moved, 0);
    EXPECT_EQ(tallies_[1].problems, 2);
    EXPECT_EQ(tallies_[1].newProblems, 0);
}

TEST_F(PassRecorderTest, ATaskWithoutAMoveAndAMoverThatCannotStartAreProblems) {
    movers_.start = false;

    Pass({{"*.mp4", "", "/out"}, photos_});

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"1  skipped", "2  not-started"}));
    EXPECT_EQ(notices_, std::vector<int>{2});
}

TEST_F(PassRecorderTest, APassWithNothingToMoveLeavesNoTrace) {
    MoveOutcome idle;
    idle.error = "The system cannot find the file specified.";
    idle.noMatch = true;
    Pass({videos_});
    movers_.End(0, idle);

    recorder_.SettleHistory();
    EXPECT_FALSE(fs::exists(folder_ / HistoryFileName));
    EXPECT_TRUE(notices_.empty());
}

TEST_F(PassRecorderTest, AHistoryThatCannotBeWrittenIsToldAndStopsNothing) {
    const fs::path settings = folder_ / "settings";
    fs::create_directory(settings);
    const testing::ReadOnlyFolder readOnly(settings);
    if (!readOnly.active()) {
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    const testing::CurrentDirectoryScope inSettings(settings);

    Pass({videos_});
    movers_.End(0, Outcome({}, {{"clip.mp4", "name taken"}}));

    recorder_.SettleHistory();
    EXPECT_NE(recorder_.HistoryProblem(), "");
    EXPECT_EQ(notices_, std::vector<int>{1});
}

// A task whose mover of the last pass still runs gets no second one: that is a wait, told
// once and no problem; once the mover ended, the next pass starts the task's mover again.
// A mover that found its source folder busy says so, and that is a wait too.
TEST_F(PassRecorderTest, ATaskGetsNoSecondMoverWhileItsFirstStillRuns) {
    Pass({videos_, photos_});
    movers_.End(1, Outcome({"a.jpg"}));
    Pass({videos_, photos_});
    Pass({videos_, photos_});
    ASSERT_EQ(movers_.running.size(), 3u);
    MoveOutcome busy;
    busy.waiting = "another move is at work on the source folder.";
    movers_.End(2, busy);
    Pass({videos_, photos_});
    movers_.End(3, busy);
    movers_.End(0, Outcome({"clip.mp4"}));
    Pass({videos_, photos_});

    EXPECT_EQ(movers_.running.size(), 6u);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"2 a.jpg moved", "1  waiting", "2  waiting",
                                                    "1 clip.mp4 moved"}));
    EXPECT_TRUE(notices_.empty());
}

// A mover killed by a signal (a crash, the system out of memory) is a problem told with the
// signal, beside what it reported before it died.
TEST_F(PassRecorderTest, AMoverKilledBySignalIsAProblem) {
    Pass({videos_});
    movers_.End(0, Outcome({"clip.mp4"}), SIGKILL);

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"1 clip.mp4 moved", "1  failed"}));
    EXPECT_NE(ReadHistory().back().reason.find("SIGKILL"), std::string::npos);
    EXPECT_EQ(notices_, std::vector<int>{1});
}

// Movers end on the launcher's thread, which starts the next ones: a standard output that
// nobody reads (a terminal stopped with Ctrl+S, a full pipe) must not hold it up.
TEST_F(PassRecorderTest, AStandardOutputNobodyReadsHoldsUpNoMover) {
    testing::ChildProcess passes([this] {
        int pipeFds[2];
        if (pipe2(pipeFds, O_NONBLOCK) != 0) {
            return false;
        }
        const std::string filler(4096, 'x');
        while (write(pipeFds[1], filler.data(), filler.size()) > 0) {
        }
        fcntl(pipeFds[1], F_SETFL, 0);
        dup2(pipeFds[1], STDOUT_FILENO);
        FakeMovers movers;
        PassRecorder recorder(movers.Starter(), [](const PassTally&) {});
        for (std::size_t pass = 0; pass < 3; ++pass) {
            PassOf(recorder, {videos_});
            movers.End(pass, Outcome({"clip" + std::to_string(pass) + ".mp4"}));
        }
        return true;
    });
    EXPECT_TRUE(passes.EndsWithin(std::chrono::seconds(10)));
    EXPECT_TRUE(passes.Succeeded());
}

// Anyone who may read the history may lock it: recording waits for no such lock, and the
// events wait for the next write, so none is lost.
TEST_F(PassRecorderTest, AHistoryLockedByAnotherProgramHoldsUpNoMoverAndLosesNothing) {
    testing::WriteFile(folder_ / HistoryFileName, "");
    const int held = open(HistoryFileName, O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    testing::ChildProcess passes([this] {
        FakeMovers movers;
        PassRecorder recorder(movers.Starter(), [](const PassTally&) {});
        PassOf(recorder, {videos_});
        movers.End(0, Outcome({"clip.mp4"}));
        return true;
    });
    // Its end includes a last bounded try at the locked history: the bound only tells a
    // process that is held up for good from one that is slow on a loaded machine.
    EXPECT_TRUE(passes.EndsWithin(std::chrono::seconds(60)));
    EXPECT_TRUE(passes.Succeeded());

    Pass({videos_});
    movers_.End(0, Outcome({"clip.mp4"}));
    recorder_.SettleHistory();
    EXPECT_NE(recorder_.HistoryProblem().find("locked"), std::string::npos);
    close(held);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"1 clip.mp4 moved"});
    EXPECT_EQ(recorder_.HistoryProblem(), "");
}

}  // namespace
}  // namespace tavrel
