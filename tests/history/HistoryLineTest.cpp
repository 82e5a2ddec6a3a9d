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
        Event("clip.mp4", Outcome::Resolved, "ended after 3 passes"),
        Event("", Outcome::Waiting, "busy"),
        Event("", Outcome::Failed, "The source folder \"/x\" does not exist."),
        Event("", Outcome::Skipped, "no folder"),
        Event("", Outcome::NotStarted, "no mover"),
        Event("", Outcome::Started, ""),
        Event("\x1b]0;owned\x07\x1b[2J\x9b\xc2\x9b\x7f.mp4", Outcome::Stayed, "bell\x07"),
    };
    HistoryEvent keyed = Event("a:b.mp4", Outcome::Stayed, "No space left on device; it stays.");
    keyed.key = {"SystemError", "No space left on device: \\ \t"};
    HistoryEvent stamped = Event("clip.mp4", Outcome::Moved, "");
    stamped.stamp = FileStamp{1048576, 1765792446, 123, std::nullopt};
    HistoryEvent identified = stamped;
    identified.stamp->identity = StampIdentity{2049, 1310720, 1765792447, 999999999};
    HistoryEvent keptBoth = identified;
    keptBoth.movedAs = "clip (2)\t.mp4";
    HistoryEvent keptBothUnstamped = Event("clip.mp4", Outcome::Moved, "");
    keptBothUnstamped.movedAs = "clip (3).mp4";
    for (const HistoryEvent& event :
         {events[0], events[1], events[2], events[3], events[4], events[5], events[6], events[7],
          events[8], events[9], events[10], keyed, stamped, identified, keptBoth,
          keptBothUnstamped}) {
        const std::string line = FormatHistoryLine(event);
        SCOPED_TRACE(line);
        ASSERT_EQ(line.find('\n'), line.size() - 1);
        // Printed as it is (on standard output), a line hands a terminal no command.
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_FALSE((byte < 0x20 && c != '\t' && c != '\n') || (byte >= 0x7F && byte < 0xA0))
                << static_cast<int>(byte);
        }
        EXPECT_EQ(ParseHistoryLine(std::string_view(line).substr(0, line.size() - 1)), event);
    }
}

// The outcome, the reason's key and the stamp are words a script can rely on; a line of an
// older version, without the last two, reads as it did, and fields a newer one may add
// after the name a file moved as are passed over.
TEST(HistoryLine, IsPlainTextAScriptSplitsAtTabs) {
    HistoryEvent event = Event("a b.mp4", Outcome::Stayed, "why");
    event.key = {"TargetExists", ""};
    const std::string line =
        "2026-12-15 09:54:06\t3\t*.MP4\t/home/ana/My Videos\t/mnt/Archive & Old\ta b.mp4\t"
        "stayed\twhy";
    EXPECT_EQ(FormatHistoryLine(event), line + "\tTargetExists\t\n");
    EXPECT_EQ(ParseHistoryLine(line + "\tTargetExists\t\t\tmore\tfields"), event);
    event.key = {};
    EXPECT_EQ(ParseHistoryLine(line), event);
    EXPECT_FALSE(ParseHistoryLine(line + "\tTargetExists\tnot a stamp")->stamp);
}

TEST(HistoryLine, TimesReadBackAsTheMomentsTheyStandFor) {
    const auto early = ParseHistoryTime("2026-12-15 09:54:06");
    const auto later = ParseHistoryTime("2026-12-15 10:04:07");
    ASSERT_TRUE(early && later);
    EXPECT_EQ(*later - *early, 601);
    for (const char* time : {"09:54:06", "2026-12-15 09:54:06x", ""}) {
        EXPECT_FALSE(ParseHistoryTime(time)) << time;
    }
}

TEST(HistoryLine, AnythingElseIsNoEvent) {
    for (const char* line : {"", "a line typed by hand", "2026-12-15\tx\t\t\t\t\tmoved\t",
                             "2026-12-15\t3\t\t\t\t\tvanished\t", "2026-12-15\t3\t\t\t\t\tmoved"}) {
        EXPECT_FALSE(ParseHistoryLine(line)) << line;
    }
}

}  // namespace
}  // namespace tavrel
