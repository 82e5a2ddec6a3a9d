#include <gtest/gtest.h>

#include "HistoryEvent.h"

namespace tavrel {
namespace {

HistoryEvent Event(std::string file, Outcome outcome, std::string reason) {
    return {"2026-12-15 09:54:06",
            3,
            "*.MP4",
            "/home/ana/My Videos",
            "/mnt/Archive & Old",
            std::move(file),
            outcome,
            std::move(reason)};
}

// A line is one event whatever its names hold, and reads back as it was written.
TEST(HistoryLine, EveryEventReadsBackAsItWasWritten) {
    const HistoryEvent events[] = {
        Event("clip.mp4", Outcome::Moved, ""),
        Event("tab\there", Outcome::Stayed, "a file of this name is already in the target"),
        Event("line\nbreak\r.mp4", Outcome::Stayed, "two\nlines"),
        Event("back\\slash\\t.mp4", Outcome::Repeated, "at 3 more passes"),
        Event("", Outcome::Failed, "The source folder \"/x\" does not exist."),
        Event("", Outcome::Skipped, "no folder"),
        Event("", Outcome::NotStarted, "no mover"),
        Event("", Outcome::Started, ""),
    };
    for (const HistoryEvent& event : events) {
        const std::string line = FormatHistoryLine(event);
        SCOPED_TRACE(line);
        ASSERT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(ParseHistoryLine(std::string_view(line).substr(0, line.size() - 1)), event);
    }
}

TEST(HistoryLine, IsPlainTextAScriptSplitsAtTabs) {
    EXPECT_EQ(FormatHistoryLine(Event("a b.mp4", Outcome::Stayed, "why")),
              "2026-12-15 09:54:06\t3\t*.MP4\t/home/ana/My Videos\t/mnt/Archive & Old\ta b.mp4\t"
              "stayed\twhy\n");
}

TEST(HistoryLine, AnythingElseIsNoEvent) {
    for (const char* line : {"", "a line typed by hand", "2026-12-15\tx\t\t\t\t\tmoved\t",
                             "2026-12-15\t3\t\t\t\t\tvanished\t", "2026-12-15\t3\t\t\t\t\tmoved"}) {
        EXPECT_FALSE(ParseHistoryLine(line)) << line;
    }
}

}  // namespace
}  // namespace tavrel
