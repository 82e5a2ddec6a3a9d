#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProblemTracker.h"

namespace tavrel {
namespace {

HistoryEvent Task(int slot = 1) {
    return {"12:00:00", slot, "*.mp4", "/in", "/out", "", Outcome::Moved, ""};
}

HistoryEvent Of(const std::string& file, Outcome outcome, const std::string& reason = "",
                int slot = 1) {
    HistoryEvent event = Task(slot);
    event.file = file;
    event.outcome = outcome;
    event.reason = reason;
    return event;
}

// What got recorded, one word per event: "file:outcome".
std::vector<std::string> Words(const std::vector<HistoryEvent>& events) {
    std::vector<std::string> words;
    for (const HistoryEvent& event : events) {
        words.push_back(event.file + ":" + std::string(OutcomeWord(event.outcome)));
    }
    return words;
}

// A file whose name is taken stays at every pass, once a second: it is recorded when it
// first stays and once more, with its count, when it moves at last.
TEST(ProblemTracker, RecordsARepeatingProblemWhenItAppearsAndWhenItEnds) {
    ProblemTracker tracker;
    const HistoryEvent taken = Of("clip.mp4", Outcome::Stayed, "name taken");
    const std::vector<std::vector<HistoryEvent>> passes = {
        {taken, Of("a.mp4", Outcome::Moved)}, {taken}, {taken}, {taken},
        {Of("clip.mp4", Outcome::Moved)},     {},
    };
    const std::vector<std::vector<std::string>> expected = {
        {"clip.mp4:stayed", "a.mp4:moved"}, {}, {}, {}, {"clip.mp4:moved", "clip.mp4:repeated"}, {},
    };
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const std::vector<HistoryEvent> recorded = tracker.Filter(Task(), passes[i]);
        EXPECT_EQ(Words(recorded), expected[i]) << "pass " << i;
        if (i == 4) {
            EXPECT_NE(recorded[1].reason.find("at 3 more passes"), std::string::npos);
            EXPECT_NE(recorded[1].reason.find("name taken"), std::string::npos);
        }
    }
}

// A task whose mover is still at work waits: that is told once, is no problem, and says
// nothing of the task's files, whose problems stay as they were until a run reports them.
TEST(ProblemTracker, AWaitIsToldOnceAndLeavesTheTasksProblemsOpen) {
    ProblemTracker tracker;
    const HistoryEvent taken = Of("clip.mp4", Outcome::Stayed, "name taken");
    const HistoryEvent wait = Of("", Outcome::Waiting, "still at work");
    const std::vector<std::vector<HistoryEvent>> passes = {
        {taken}, {wait}, {wait}, {taken}, {},
    };
    const std::vector<std::vector<std::string>> expected = {
        {"clip.mp4:stayed"}, {":waiting"}, {}, {}, {"clip.mp4:repeated"},
    };
    for (std::size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(Words(tracker.Filter(Task(), passes[i])), expected[i]) << "pass " << i;
    }
    EXPECT_FALSE(IsProblem(Outcome::Waiting));
}

TEST(ProblemTracker, AChangedReasonIsANewProblem) {
    ProblemTracker tracker;
    tracker.Filter(Task(), {Of("clip.mp4", Outcome::Stayed, "in use")});
    tracker.Filter(Task(), {Of("clip.mp4", Outcome::Stayed, "in use")});

    const auto recorded = tracker.Filter(Task(), {Of("clip.mp4", Outcome::Stayed, "name taken")});

    EXPECT_EQ(Words(recorded), (std::vector<std::string>{"clip.mp4:repeated", "clip.mp4:stayed"}));
}

TEST(ProblemTracker, ProblemThatDoesNotComeBackEndsWithoutALine) {
    ProblemTracker tracker;
    tracker.Filter(Task(), {Of("", Outcome::Failed, "no source folder")});

    EXPECT_TRUE(tracker.Filter(Task(), {}).empty());
    EXPECT_EQ(Words(tracker.Filter(Task(), {Of("", Outcome::Failed, "no source folder")})),
              std::vector<std::string>{":failed"});
}

// Two tasks may report the same file name; each keeps its own problems.
TEST(ProblemTracker, KeepsEachTasksProblemsApart) {
    ProblemTracker tracker;
    const HistoryEvent first = Of("clip.mp4", Outcome::Stayed, "name taken", 1);
    const HistoryEvent second = Of("clip.mp4", Outcome::Stayed, "name taken", 2);
    tracker.Filter(Task(1), {first});

    EXPECT_EQ(tracker.Filter(Task(2), {second}).size(), 1u);
    EXPECT_TRUE(tracker.Filter(Task(1), {first}).empty());
}

}  // namespace
}  // namespace tavrel
