/*
 * Runs a countdown whose whole state is the text passed in. `TickCountdown` parses that text,
 * takes one second off and formats it again, or falls back to the interval from `readInterval`,
 * which it calls just when the countdown ends or the text is unreadable. `SecondsToNextPass`
 * parses by the same rules, so both agree on which texts count as a time.
 */
#include "Countdown.h"

#include <array>
#include <optional>

namespace tavrel {
namespace {

struct RemainingTime {
    int hours, minutes, seconds;
};

constexpr int MaxHours = 48;

// "H:M:S" with one or two digits each; nothing for any other text.
std::optional<RemainingTime> ParseRemainingTime(std::string_view text) {
    std::array<int, 3> parts{};
    std::size_t pos = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != ':') {
                return std::nullopt;
            }
            ++pos;
        }
        int digits = 0;
        // Stopping after a third digit is enough to refuse "123:0:0" and keeps a long row of
        // digits from overflowing the int.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            parts[part] = parts[part] * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 2) {
            return std::nullopt;
        }
    }
    const RemainingTime time{parts[0], parts[1], parts[2]};
    // The end check refuses trailing text, as in "1:2:3x".
    if (pos != text.size() || time.hours > MaxHours || time.minutes > 59 || time.seconds > 59) {
        return std::nullopt;
    }
    return time;
}

RemainingTime OneSecondLess(RemainingTime time) {
    if (time.seconds > 0) {
        --time.seconds;
    } else if (time.minutes > 0) {
        --time.minutes, time.seconds = 59;
    } else if (time.hours > 0) {
        --time.hours, time.minutes = 59, time.seconds = 59;
    } else {
        // A countdown standing at zero (a zero interval) starts a new day.
        time = {23, 59, 59};
    }
    return time;
}

std::string FormatRemainingTime(RemainingTime time) {
    std::string text = "00:00:00";
    const auto put = [&](std::size_t at, int value) {
        text[at] = static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    };
    put(0, time.hours);
    put(3, time.minutes);
    put(6, time.seconds);
    return text;
}

}  // namespace

std::string CountdownText(const Interval& interval) {
    return interval.hour + ":" + interval.minute + ":" + interval.second;
}

CountdownTick TickCountdown(std::string_view shown, const std::function<Interval()>& readInterval) {
    const std::optional<RemainingTime> time = ParseRemainingTime(shown);
    if (!time) {
        return {CountdownText(readInterval()), false};
    }
    const std::string text = FormatRemainingTime(OneSecondLess(*time));
    // Tested after the step: "0:0:1" ends here, while a shown "0:0:0" has already become
    // "23:59:59" and triggers nothing.
    if (text == "00:00:00") {
        return {CountdownText(readInterval()), true};
    }
    return {text, false};
}

std::optional<int> SecondsToNextPass(std::string_view shown) {
    const std::optional<RemainingTime> time = ParseRemainingTime(shown);
    if (!time) {
        return std::nullopt;
    }
    const int seconds = time->hours * 3600 + time->minutes * 60 + time->seconds;
    // From zero the first tick shows 23:59:59, which is 86399 seconds, so zero comes after 86400
    // ticks.
    return seconds == 0 ? 24 * 3600 : seconds;
}

}  // namespace tavrel
