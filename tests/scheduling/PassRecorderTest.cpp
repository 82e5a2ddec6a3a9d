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

#include "EnglishReasons.h"
#include "HistoryFile.h"
#include "MoreLikeIt.h"
#include "MoveOutcome.h"
#include "ProblemStanding.h"
#include "ReadOnlyFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// Movers that end when the test says so, with the report the test gives.
struct FakeMovers {
    std::vector<MoveEnded> running;
    std::vector<MoveRun> runs;  // how each was asked to run
    bool start = true;

    PassRecorder::Starter Starter() {
        return [this](const std::string&, MoveRun run, MoveEnded ended) {
            if (start) {
                running.push_back(std::move(ended));
                runs.push_back(run);
            }
            return start;
        };
    }
    void End(std::size_t index, const MoveOutcome& outcome, int killedBy = 0) {
        running[index]({WriteMoveReport(outcome), killedBy, {}});
    }
};

const MoverReason NameTaken(TargetExistsKey);
// A problem of the system's, told in its own words.
const MoverReason Failed(SystemErrorKey, "Input/output error");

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
                             static_cast<int>(i), static_cast<int>(tasks.size())});
        }
    }
    // The fixture's recorder starts its history writer's thread as it is made. A fork
    // while that thread is still starting copies the locks it holds into the child, held
    // for good, and the child's first thread hangs on them: the thread is let reach its
    // idle wait first. The address sanitizer's runtime keeps locks of its own that a fork
    // from a process with threads can still copy held, so there these tests cannot run.
    void QuietBeforeFork() { recorder_.SettleHistory(); }
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool ForkIsSafe = false;
#else
    static constexpr bool ForkIsSafe = true;
#endif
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
    std::vector<int> notices_;                     // the new problems of each pass that had any
    std::vector<std::vector<HistoryEvent>> told_;  // what each notice was about
    std::vector<PassTally> tallies_;
    std::vector<HistoryEvent> live_;      // every event as it was recorded
    std::vector<std::uint64_t> numbers_;  // and the numbers of their writes
    PassRecorder recorder_{movers_.Starter(),
                           [this](const PassTally& tally) {
                               tallies_.push_back(tally);
                               if (!tally.newProblems.empty()) {
                                   notices_.push_back(static_cast<int>(tally.newProblems.size()));
                                   told_.push_back(tally.newProblems);
                               }
                           },
                           [this](std::vector<HistoryEvent> events, std::uint64_t number) {
                               live_.insert(live_.end(), events.begin(), events.end());
                               numbers_.push_back(number);
                           }};
    const Task videos_{"*.mp4", "/in", "/out"};
    const Task photos_{"*.jpg", "/pictures", "/archive"};
};

// However many movers a pass starts and whatever they leave behind, the desktop hears of
// it once, when the pass's last mover ended.
// A task that keeps both files of one name has its mover told so, and a clip it moved under
// a numbered name is in the history with both names, for Move back to find it there.
TEST_F(PassRecorderTest, AKeepBothTaskRecordsBothNamesOfAClip) {
    recorder_.Launch({1, videos_, MoveParameters(videos_), 0, 2, true});
    recorder_.Launch({2, photos_, MoveParameters(photos_), 1, 2});
    MoveOutcome numbered = Outcome({"clip.mp4", "other.mp4"});
    numbered.placedAs["clip.mp4"] = "clip (2).mp4";
    movers_.End(0, numbered);
    movers_.End(1, Outcome({}));

    ASSERT_EQ(movers_.runs.size(), 2u);
    EXPECT_TRUE(movers_.runs[0].keepBoth);
    EXPECT_FALSE(movers_.runs[1].keepBoth);
    recorder_.SettleHistory();
    const std::vector<HistoryEvent> history = ReadHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].file, "clip.mp4");
    EXPECT_EQ(history[0].movedAs, "clip (2).mp4");
    EXPECT_EQ(history[1].movedAs, "");
}

TEST_F(PassRecorderTest, RecordsEveryMoverAndTellsOfNewProblemsOncePerPass) {
    Pass({videos_, photos_});
    movers_.End(1, Outcome({"a.jpg"}, {{"b.jpg", NameTaken}, {"c.jpg", Failed}}));
    EXPECT_TRUE(notices_.empty());
    movers_.End(0, Outcome({"clip.mp4"}));

    EXPECT_EQ(notices_, std::vector<int>{2});
    EXPECT_EQ(told_[0][0].file, "b.jpg");
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"2 a.jpg moved", "2 b.jpg stayed",
                                                    "2 c.jpg stayed", "1 clip.mp4 moved"}));
    EXPECT_EQ(live_, ReadHistory());

    // The same problems again are no news, but they still count in the pass's tally.
    Pass({videos_, photos_});
    movers_.End(2, Outcome({}));
    movers_.End(3, Outcome({}, {{"b.jpg", NameTaken}, {"c.jpg", Failed}}));
    EXPECT_EQ(notices_, std::vector<int>{2});
    EXPECT_EQ(Recorded().size(), 4u);
    ASSERT_EQ(tallies_.size(), 2u);
    EXPECT_EQ(tallies_[0].moved, 2);
    EXPECT_EQ(tallies_[0].problems, 2);
    EXPECT_EQ(tallies_[1].moved, 0);
    EXPECT_EQ(tallies_[1].problems, 2);
    EXPECT_TRUE(tallies_[1].newProblems.empty());
}

TEST_F(PassRecorderTest, ATaskWithoutAMoveAndAMoverThatCannotStartAreProblems) {
    movers_.start = false;

    Pass({{"*.mp4", "", "/out"}, photos_});

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"1  skipped", "2  not-started"}));
    EXPECT_EQ(notices_, std::vector<int>{2});
}

TEST_F(PassRecorderTest, APassWithNothingToMoveLeavesNoTrace) {
    MoveOutcome idle;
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
    movers_.End(0, Outcome({}, {{"clip.mp4", NameTaken}}));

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
    busy.waiting = MoverReason(BusyFolderKey);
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
    if (!ForkIsSafe) {
        GTEST_SKIP() << "a fork from a process with threads can hang in the sanitizer's runtime";
    }
    QuietBeforeFork();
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
    if (!ForkIsSafe) {
        GTEST_SKIP() << "a fork from a process with threads can hang in the sanitizer's runtime";
    }
    QuietBeforeFork();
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
    ASSERT_EQ(numbers_.size(), 1u);
    EXPECT_LT(recorder_.HistoryWrittenThrough(), numbers_[0]);
    close(held);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"1 clip.mp4 moved"});
    EXPECT_EQ(recorder_.HistoryProblem(), "");
    EXPECT_EQ(recorder_.HistoryWrittenThrough(), numbers_[0]);
}

MoveOutcome InUse(const std::string& name) {
    return Outcome({}, {{name, MoverReason(InUseKey)}});
}

// A file held open waits: recorded once as waiting, which is no problem and told to nobody.
// Past the limit (here three passes) it is told once, as a problem; then it moves, and
// that problem is resolved.
TEST_F(PassRecorderTest, AFileInUseWaitsAndIsToldOnlyPastTheLimit) {
    PassRecorder recorder(
        movers_.Starter(),
        [this](const PassTally& tally) {
            if (!tally.newProblems.empty()) {
                told_.push_back(tally.newProblems);
            }
        },
        nullptr, WaitLimit{3, std::chrono::seconds(0)});
    const std::vector<MoveOutcome> passes = {InUse("clip.mp4"), InUse("clip.mp4"),
                                             InUse("clip.mp4"), InUse("clip.mp4"),
                                             InUse("clip.mp4"), Outcome({"clip.mp4"})};
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        PassOf(recorder, {videos_});
        movers_.End(pass, passes[pass]);
        EXPECT_EQ(told_.size(), pass < 3 ? 0u : 1u) << "pass " << pass;
    }

    recorder.SettleHistory();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"1 clip.mp4 waiting", "1 clip.mp4 stayed",
                                                    "1 clip.mp4 moved", "1 clip.mp4 resolved"}));
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0][0].key.key, "WaitedTooLong");
}

// After a restart the problems still standing in the history are not told again; their
// end is still recorded.
TEST_F(PassRecorderTest, ARestartTellsNoProblemAgain) {
    const MoveOutcome taken = Outcome({}, {{"b.jpg", NameTaken}});
    {
        FakeMovers movers;
        PassRecorder before(movers.Starter(), [](const PassTally&) {});
        PassOf(before, {photos_});
        movers.End(0, taken);
    }
    Pass({photos_});
    movers_.End(0, taken);
    Pass({photos_});
    movers_.End(1, Outcome({"b.jpg"}));

    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{"1 b.jpg stayed", "1 b.jpg moved", "1 b.jpg resolved"}));
}

// What a mover reports of a file moved (its look in the target) and of one that stayed
// (the reason's key) is kept in the history; events of no pass are recorded as they are.
TEST_F(PassRecorderTest, KeepsStampsKeysAndEventsOfNoPass) {
    MoveOutcome outcome = Outcome({"clip.mp4"}, {{"b.mp4", NameTaken}});
    outcome.stamps["clip.mp4"] = {12, 1765792446, 7, std::nullopt};
    Pass({videos_});
    movers_.End(0, outcome);
    recorder_.SettleHistory();
    HistoryEvent back = ReadHistory().front();
    back.outcome = Outcome::Stayed;
    recorder_.RecordAsIs({back});

    recorder_.SettleHistory();
    const std::vector<HistoryEvent> history = ReadHistory();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].stamp, outcome.stamps["clip.mp4"]);
    EXPECT_EQ(history[1].key.key, "TargetExists");
    EXPECT_EQ(history[2], back);
    EXPECT_EQ(live_, history);
    EXPECT_EQ(notices_, std::vector<int>{1});
}

// Another user can fill a shared target folder with names the mover leaves alone (12,000
// named like its own leftovers, renamed between passes). Each pass records a few of them
// by name and one line for the rest, so neither the history nor the output floods, and
// the one real problem among them is still standing in the history passes later.
TEST_F(PassRecorderTest, AFloodOfPlantedNamesIsSummedUpAndHidesNoRealProblem) {
    constexpr std::size_t Planted = 12000;
    const auto flood = [](int pass) {
        MoveOutcome outcome;
        outcome.notMoved.push_back({"real.jpg", NameTaken});
        for (std::size_t i = 0; i < Planted; ++i) {
            outcome.notMoved.push_back(
                {".tavrel-partial-" + std::to_string(pass) + "-" + std::to_string(i),
                 MoverReason(ForeignLeftoverKey)});
        }
        return outcome;
    };
    constexpr int Passes = 3;
    for (int pass = 0; pass < Passes; ++pass) {
        const std::size_t before = live_.size();
        Pass({photos_});
        movers_.End(static_cast<std::size_t>(pass), flood(pass));
        recorder_.SettleHistory();
        // Those named at the pass before end, as many new ones are named, and one line
        // tells of the rest.
        EXPECT_LE(live_.size() - before, 2 * NamedPerReason + 2) << "pass " << pass;
        EXPECT_LE(fs::file_size(HistoryFileName), 64u * 1024) << "pass " << pass;
    }

    const std::vector<HistoryEvent> history = ReadHistory();
    EXPECT_TRUE(history == live_) << "the history holds what was recorded, no more";
    std::vector<bool> followedUp(history.size());
    ProblemStanding standing;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (const auto earlier = standing.Add(history[i], i).earlier) {
            followedUp[*earlier] = true;
        }
    }
    std::vector<std::string> stillStanding;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (IsProblem(history[i].outcome) && !followedUp[i] &&
            !history[i].file.starts_with(".tavrel-partial-")) {
            stillStanding.push_back(history[i].file + " " + history[i].key.key);
        }
    }
    EXPECT_EQ(stillStanding,
              (std::vector<std::string>{"real.jpg TargetExists", "*/ForeignLeftover MoreLikeIt"}));
    ASSERT_EQ(told_.size(), static_cast<std::size_t>(Passes));
    for (std::size_t pass = 1; pass < told_.size(); ++pass) {
        EXPECT_EQ(told_[pass].size(), NamedPerReason) << "only the new names are news";
    }
    ASSERT_EQ(told_[0].size(), NamedPerReason + 2);
    const std::optional<LikeIt> rest = ReadMoreLikeIt(told_[0].back().key, told_[0].back().reason);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->count, Planted - NamedPerReason);
    EXPECT_EQ(rest->key.key, "ForeignLeftover");
    EXPECT_EQ(rest->reason, ForeignLeftoverReason);
    ASSERT_EQ(tallies_.size(), static_cast<std::size_t>(Passes));
    EXPECT_EQ(tallies_[0].problems, static_cast<int>(Planted) + 1);
}

}  // namespace
}  // namespace tavrel
