/*
 * Steps countdowns with TickCountdown, where the shown text is what passes from one tick to the
 * next: each result's text is given to the following call. The saved interval is reached through a
 * callback that counts its calls, so a test can tell a plain step from a tick that asks for the
 * settings.
 */
#include "Countdown.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// Counts how often the settings file would be read.
struct IntervalSource {
    Interval interval{"00", "10", "00"};
    int reads = 0;
    // The reader holds a pointer to this source, which must therefore outlive it. It looks at the
    // interval when called, so a test can change the interval between ticks.
    std::function<Interval()> Reader() {
        return [this] {
            ++reads;
            return interval;
        };
    }
};

TEST(Countdown, StartsFromTheIntervalTextsAsRead) {
    EXPECT_EQ(CountdownText({"00", "10", "00"}), "00:10:00");
    // The three texts are joined as they are, with no padding and no check.
    EXPECT_EQ(CountdownText({"7", "5", "ab"}), "7:5:ab");
}

struct StepCase {
    const char* shown;
    const char* after;
};

TEST(Countdown, StepsDownOneSecondWithoutTouchingTheSettings) {
    // A step from 00:00:00 goes round to 23:59:59 and does not count as reaching zero. Single
    // digits are read too and come out padded: 1:2:3 becomes 01:02:02.
    const StepCase cases[] = {
        {"00:10:00", "00:09:59"}, {"48:00:00", "47:59:59"}, {"47:59:59", "47:59:58"},
        {"01:00:00", "00:59:59"}, {"00:00:00", "23:59:59"}, {"1:2:3", "01:02:02"},
        {"0:0:10", "00:00:09"},
    };
    for (const StepCase& c : cases) {
        IntervalSource source;
        const CountdownTick tick = TickCountdown(c.shown, source.Reader());
        EXPECT_EQ(tick.text, c.after) << c.shown;
        EXPECT_FALSE(tick.reachedZero) << c.shown;
        EXPECT_EQ(source.reads, 0) << c.shown;
    }
}

TEST(Countdown, ReachingZeroRestartsFromTheSavedIntervalInTheSameTick) {
    IntervalSource source;
    std::string shown = CountdownText(source.interval);
    int passes = 0;
    // Tick 599 shows 00:00:01. Tick 600 reaches zero and shows 00:10:00 at once, so 00:00:00 takes
    // no tick of its own and the passes lie exactly 600 ticks apart.
    for (int tick = 1; tick <= 600; ++tick) {
        const CountdownTick result = TickCountdown(shown, source.Reader());
        shown = result.text;
        passes += result.reachedZero ? 1 : 0;
        if (tick == 1) {
            EXPECT_EQ(shown, "00:09:59");
        }
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(shown, "00:10:00");
    EXPECT_EQ(source.reads, 1);
}

TEST(Countdown, NewIntervalIsTakenOnlyAtZero) {
    IntervalSource source;
    source.interval = {"00", "00", "05"};
    const CountdownTick tick = TickCountdown("00:04:10", source.Reader());
    EXPECT_EQ(tick.text, "00:04:09");
    const CountdownTick atZero = TickCountdown("00:00:01", source.Reader());
    EXPECT_TRUE(atZero.reachedZero);
    EXPECT_EQ(atZero.text, "00:00:05");
}

TEST(Countdown, OneSecondIntervalMovesAtEveryTick) {
    IntervalSource source;
    source.interval = {"00", "00", "01"};
    std::string shown = CountdownText(source.interval);
    for (int tick = 0; tick < 3; ++tick) {
        const CountdownTick result = TickCountdown(shown, source.Reader());
        EXPECT_TRUE(result.reachedZero);
        shown = result.text;
    }
}

TEST(Countdown, UnreadableTextNeverMovesAndFallsBackToTheInterval) {
    // A part has one or two digits, so 000 is refused, and minutes and seconds end at 59. 48:00:00
    // is read elsewhere, 49:00:00 is not.
    const char* unreadable[] = {"ab",        "",          "00:75:00", "00:00:60",  "49:00:00",
                                "00:00",     "00:00:00:", "-1:00:00", "000:00:01", " 00:00:01",
                                "00:00:01 ", "00.00.01",  "Restzeit"};
    for (const char* shown : unreadable) {
        IntervalSource source;
        const CountdownTick tick = TickCountdown(shown, source.Reader());
        // Taking up the interval again must not look like reaching zero, or a damaged text would
        // start a pass.
        EXPECT_FALSE(tick.reachedZero) << '"' << shown << '"';
        EXPECT_EQ(tick.text, "00:10:00") << '"' << shown << '"';
    }
}

TEST(Countdown, UnreadableIntervalStaysVisibleUntilAValidOneIsSaved) {
    IntervalSource source;
    source.interval = {"ab", "10", "00"};
    std::string shown = CountdownText(source.interval);
    // The joined text is itself unreadable, so each tick asks for the interval again; that is how
    // a newly saved one gets noticed.
    for (int tick = 0; tick < 3; ++tick) {
        const CountdownTick result = TickCountdown(shown, source.Reader());
        EXPECT_FALSE(result.reachedZero);
        EXPECT_EQ(result.text, "ab:10:00");
        shown = result.text;
    }
    source.interval = {"00", "00", "03"};
    // This tick only shows the new interval. Counting begins with the next one, which gives
    // 00:00:02.
    const CountdownTick result = TickCountdown(shown, source.Reader());
    EXPECT_EQ(result.text, "00:00:03");
    EXPECT_FALSE(result.reachedZero);
    EXPECT_EQ(TickCountdown(result.text, source.Reader()).text, "00:00:02");
}

// The main window tells when the next pass runs by the clock: as many seconds from now as
// the countdown has ticks left.
TEST(Countdown, SecondsToNextPassAreTheTicksLeft) {
    // 1:2:3 is 3600 + 120 + 3 = 3723 seconds. From 00:00:00 the first tick leads to 23:59:59,
    // which has 86399 ticks left, so 86400 in all.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"00:00:01", 1},      {"00:10:00", 600},          {"48:00:00", 48 * 3600},
        {"1:2:3", 3723},      {"00:00:00", 24 * 3600},  // a zero interval passes once a day
        {"ab", std::nullopt}, {"00:75:00", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [shown, seconds] : cases) {
        EXPECT_EQ(SecondsToNextPass(shown), seconds) << shown;
    }
}

}  // namespace
}  // namespace tavrel
