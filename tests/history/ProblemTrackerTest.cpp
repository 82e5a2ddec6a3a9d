#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MoreLikeIt.h"
#include "ProblemTracker.h"
#include "ReasonKinds.h"

namespace tavrel {
namespace {

// The time of pass `pass`, one a minute.
std::string Minute(int pass) {
    char time[32];
    std::snprintf(time, sizeof time, "2026-12-15 %02d:%02d:00", 9 + pass / 60, pass % 60);
    return time;
}

HistoryEvent Task(int slot = 1, int pass = 0) {
    return {Minute(pass), slot, "*.mp4", "/in", "/out", "", Outcome::Moved, ""};
}

HistoryEvent Of(const std::string& file, Outcome outcome, const std::string& reason = "",
                int slot = 1, const std::string& key = "") {
    HistoryEvent event = Task(slot);
    event.file = file;
    event.outcome = outcome;
    event.reason = reason;
    event.key = {key, ""};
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

// Runs `passes` one a minute through `tracker`, checking what each recorded.
void ExpectPasses(ProblemTracker& tracker, const std::vector<std::vector<HistoryEvent>>& passes,
                  const std::vector<std::vector<std::string>>& expected, int firstPass = 0) {
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const int pass = firstPass + static_cast<int>(i);
        EXPECT_EQ(Words(tracker.Filter(Task(1, pass), passes[i])), expected[i]) << "pass " << pass;
    }
}

// A file whose name is taken stays at every pass, once a second: it is recorded when it
// first stays and once more, as resolved with how many passes it stood, when it moves at
// last. A problem that does not come back ends the same way.
TEST(ProblemTracker, RecordsARepeatingProblemWhenItAppearsAndWhenItEnds) {
    ProblemTracker tracker;
    const HistoryEvent taken = Of("clip.mp4", Outcome::Stayed, "name taken");
    const HistoryEvent missing = Of("", Outcome::Failed, "no source folder");
    const std::vector<std::vector<HistoryEvent>> passes = {
        {taken, Of("a.mp4", Outcome::Moved)}, {taken}, {taken},   {taken},
        {Of("clip.mp4", Outcome::Moved)},     {},      {missing}, {},
    };
    ExpectPasses(tracker, passes,
                 {{"clip.mp4:stayed", "a.mp4:moved"},
                  {},
                  {},
                  {},
                  {"clip.mp4:moved", "clip.mp4:resolved"},
                  {},
                  {":failed"},
                  {":resolved"}});

    ProblemTracker again;
    again.Filter(Task(1, 0), {taken});
    again.Filter(Task(1, 1), {taken});
    const std::vector<HistoryEvent> resolved = again.Filter(Task(1, 2), {});
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].time, Minute(2));
    EXPECT_EQ(resolved[0].key, (ReasonKey{"Resolved", "2"}));
    EXPECT_NE(resolved[0].reason.find("after 2 passes"), std::string::npos);
    EXPECT_NE(resolved[0].reason.find("name taken"), std::string::npos);
    EXPECT_FALSE(IsProblem(Outcome::Resolved));
}

// A file in use, or still being written, waits: that is recorded once and is no problem;
// it ends without a word when the file moves.
TEST(ProblemTracker, AWaitIsRecordedOnceAndEndsQuietly) {
    ProblemTracker tracker;
    const HistoryEvent inUse = Of("clip.mp4", Outcome::Waiting, "open", 1, "InUse");
    const HistoryEvent writing = Of("clip.mp4", Outcome::Waiting, "written", 1, "RecentlyChanged");
    ExpectPasses(tracker, {{inUse}, {writing}, {inUse}, {Of("clip.mp4", Outcome::Moved)}},
                 {{"clip.mp4:waiting"}, {}, {}, {"clip.mp4:moved"}});
    EXPECT_FALSE(IsProblem(Outcome::Waiting));
}

// A wait becomes a problem once it lasted longer than the limit both in passes and in
// time, told once; when the file then moves, that problem is resolved. A task waiting for
// its own mover, which is at work, never becomes one.
TEST(ProblemTracker, AWaitPastTheLimitIsToldOnceAsAProblem) {
    const struct {
        const char* name;
        WaitLimit limit;
        int toldAtPass;
    } cases[] = {
        {"passes decide", {3, std::chrono::seconds(60)}, 3},
        {"time decides", {1, std::chrono::seconds(240)}, 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ProblemTracker tracker(test.limit);
        const HistoryEvent inUse = Of("clip.mp4", Outcome::Waiting, "open", 1, "InUse");
        const HistoryEvent ownMover = Of("", Outcome::Waiting, "at work", 1, "StillRunning");
        for (int pass = 0; pass < 7; ++pass) {
            const std::vector<HistoryEvent> recorded =
                tracker.Filter(Task(1, pass), {inUse, ownMover});
            std::vector<std::string> expected;
            if (pass == 0) {
                expected = {"clip.mp4:waiting", ":waiting"};
            } else if (pass == test.toldAtPass) {
                expected = {"clip.mp4:stayed"};
                ASSERT_EQ(recorded.size(), 1u);
                EXPECT_EQ(recorded[0].key, (ReasonKey{"WaitedTooLong", "InUse"}));
                EXPECT_EQ(recorded[0].time, Minute(pass));
                EXPECT_NE(recorded[0].reason.find("open"), std::string::npos);
            }
            EXPECT_EQ(Words(recorded), expected) << "pass " << pass;
        }
        EXPECT_EQ(Words(tracker.Filter(Task(1, 7), {Of("clip.mp4", Outcome::Moved)})),
                  (std::vector<std::string>{"clip.mp4:moved", "clip.mp4:resolved"}));
    }
}

// A task whose mover is still at work, or whose folder another move holds, waits: that
// says nothing of the task's files, whose problems stay as they were until a run reports.
TEST(ProblemTracker, ATaskThatWaitsLeavesItsProblemsOpen) {
    ProblemTracker tracker;
    const HistoryEvent taken = Of("clip.mp4", Outcome::Stayed, "name taken");
    const HistoryEvent wait = Of("", Outcome::Waiting, "still at work", 1, "StillRunning");
    ExpectPasses(tracker, {{taken}, {wait}, {wait}, {taken}, {}},
                 {{"clip.mp4:stayed"}, {":waiting"}, {}, {}, {"clip.mp4:resolved"}});
}

// A changed reason is new news: it follows the old up, which is not resolved.
TEST(ProblemTracker, AChangedReasonIsANewProblem) {
    ProblemTracker tracker;
    ExpectPasses(tracker,
                 {{Of("clip.mp4", Outcome::Stayed, "no space")},
                  {Of("clip.mp4", Outcome::Stayed, "no space")},
                  {Of("clip.mp4", Outcome::Stayed, "name taken")}},
                 {{"clip.mp4:stayed"}, {}, {"clip.mp4:stayed"}});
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

// After a restart, what the history left standing is neither recorded nor told again, and
// still ends as it would have.
TEST(ProblemTracker, TakesUpWhatTheHistoryLeftStanding) {
    HistoryEvent taken = Of("taken.mp4", Outcome::Stayed, "name taken");
    HistoryEvent told = Of("open.mp4", Outcome::Stayed, "still waiting: open", 1, "WaitedTooLong");
    told.key.detail = "InUse";
    HistoryEvent waiting = Of("new.mp4", Outcome::Waiting, "open", 1, "InUse");
    const std::vector<HistoryEvent> history = {Of("gone.mp4", Outcome::Stayed, "name taken"),
                                               Of("gone.mp4", Outcome::Moved), taken, told,
                                               waiting};
    ProblemTracker tracker({2, std::chrono::seconds(0)});
    tracker.Seed(history);

    HistoryEvent stillOpen = Of("open.mp4", Outcome::Waiting, "open", 1, "InUse");
    EXPECT_TRUE(tracker.Filter(Task(1, 1), {taken, stillOpen, waiting}).empty());
    EXPECT_EQ(Words(tracker.Filter(Task(1, 2), {stillOpen, waiting})),
              (std::vector<std::string>{"new.mp4:stayed", "taken.mp4:resolved"}));
}

// However many files stay for one reason (names others planted in a shared folder), a run
// records NamedPerReason of them and one line for the rest. Files named keep their place
// while they stay, and new ones take the places of those that ended; the line stands,
// silent, while any of the rest is left, and ends once none is. Other reasons keep places
// of their own, and a restart takes the line up as it stood.
TEST(ProblemTracker, RecordsAFewFilesOfAReasonAndOneLineForTheRest) {
    const auto planted = [](int first, int count) {
        std::vector<HistoryEvent> run;
        for (int i = first; i < first + count; ++i) {
            run.push_back(Of(".tavrel-partial-" + std::to_string(i), Outcome::Stayed,
                             "named like a leftover", 1, "ForeignLeftover"));
        }
        run.push_back(Of("real.jpg", Outcome::Stayed, "name taken", 1, "TargetExists"));
        return run;
    };
    // How many events of each outcome, and the line for the rest last.
    const auto tally = [](const std::vector<HistoryEvent>& recorded) {
        std::map<std::string, std::size_t> count;
        for (const HistoryEvent& event : recorded) {
            ++count[event.file.starts_with("*/") ? "rest " + std::string(OutcomeWord(event.outcome))
                                                 : std::string(OutcomeWord(event.outcome))];
        }
        return count;
    };
    using Count = std::map<std::string, std::size_t>;
    ProblemTracker tracker;
    std::vector<HistoryEvent> history = tracker.Filter(Task(1, 0), planted(0, 50));
    EXPECT_EQ(tally(history), (Count{{"stayed", NamedPerReason + 1}, {"rest stayed", 1}}));
    ASSERT_FALSE(history.empty());
    const std::optional<LikeIt> rest = ReadMoreLikeIt(history.back().key, history.back().reason);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->count, 50 - NamedPerReason);
    EXPECT_EQ(rest->key, (ReasonKey{"ForeignLeftover", ""}));
    EXPECT_EQ(rest->reason, "named like a leftover");
    EXPECT_EQ(history.back().file, "*/ForeignLeftover");
    EXPECT_NE(history.back().reason.find("and 30 more like it"), std::string::npos);

    EXPECT_TRUE(tracker.Filter(Task(1, 1), planted(0, 50)).empty());
    const std::vector<HistoryEvent> renamed = tracker.Filter(Task(1, 2), planted(100, 60));
    EXPECT_EQ(tally(renamed), (Count{{"stayed", NamedPerReason}, {"resolved", NamedPerReason}}));
    history.insert(history.end(), renamed.begin(), renamed.end());

    ProblemTracker restarted;
    restarted.Seed(history);
    for (ProblemTracker* after : {&tracker, &restarted}) {
        EXPECT_EQ(tally(after->Filter(Task(1, 3), planted(0, 0))),
                  (Count{{"resolved", NamedPerReason}, {"rest resolved", 1}}));
    }
}

}  // namespace
}  // namespace tavrel
