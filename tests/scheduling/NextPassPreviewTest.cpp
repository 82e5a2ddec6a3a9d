#include "NextPassPreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoveOutcome.h"

namespace tavrel {
namespace {

// Movers that foresee what the test says, at once, for each task in turn.
PassRecorder::Starter Foreseeing(std::vector<std::vector<std::string>> moved) {
    return [moved = std::move(moved), next = std::size_t{0}](const std::string&, MoveRun,
                                                             MoveEnded ended) mutable {
        MoveOutcome outcome;
        outcome.moved = moved.at(next++);
        ended({WriteMoveReport(outcome), 0, {}});
        return true;
    };
}

// `*.jpg` to Photos and `*.*` to Misc out of one folder: the pass moves photo.jpg with
// the first task, so the preview must not list it as moving with both.
TEST(NextPassPreview, AFileTwoTasksMatchMovesWithTheFirstOnly) {
    const std::vector<SlottedTask> tasks = {
        {2, {"*.jpg", "/home/ann/in", "/home/ann/Photos"}},
        {5, {"*.*", "/home/ann/in/", "/home/ann/Misc"}},
        {7, {"*.jpg", "/home/ann/other", "/home/ann/Photos"}},
    };
    std::vector<HistoryEvent> events;

    PreviewNextPass(tasks, Foreseeing({{"photo.jpg"}, {"photo.jpg", "notes.txt"}, {"photo.jpg"}}),
                    [&](std::vector<HistoryEvent> foreseen) { events = std::move(foreseen); });

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].outcome, Outcome::Moved);
    EXPECT_EQ(events[1].file, "photo.jpg");
    EXPECT_EQ(events[1].outcome, Outcome::Stayed);
    EXPECT_NE(events[1].reason.find("task 2"), std::string::npos) << events[1].reason;
    EXPECT_EQ(events[2].outcome, Outcome::Moved);
    EXPECT_EQ(events[3].outcome, Outcome::Moved) << "another folder's photo.jpg";
}

}  // namespace
}  // namespace tavrel
