#include "PassRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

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
    void End(std::size_t index, const MoveOutcome& outcome) {
        running[index](WriteMoveReport(outcome));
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
    void Pass(const std::vector<Task>& tasks) {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            recorder_.Launch({static_cast<int>(i) + 1, tasks[i], MoveParameters(tasks[i]),
                              SW_SHOWNORMAL, static_cast<int>(i), static_cast<int>(tasks.size())});
        }
    }
    std::vector<std::string> Recorded() const {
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

    EXPECT_NE(recorder_.HistoryProblem(), "");
    EXPECT_EQ(notices_, std::vector<int>{1});
}

}  // namespace
}  // namespace tavrel
