#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "IniHelper.h"

namespace tavrel {

// The countdown lives as the text of the main window's label, which a language file may
// also rewrite, so every tick reads it back from that text.

// The text the countdown starts from: the saved interval's texts exactly as read.
std::string CountdownText(const Interval& interval);

struct CountdownTick {
    std::string text;  // what the label shows after the tick
    bool reachedZero;  // the countdown ran out: a move pass is due
};

// One second off `shown` ("H:M:S", one or two digits each, hours up to 48, minutes and
// seconds up to 59), written back two digits each. On reaching 00:00:00 the countdown
// starts again from `readInterval()`. A text that is no such time never triggers a move
// pass: it is replaced by the saved interval, so a valid interval saved meanwhile takes
// over at the next tick.
CountdownTick TickCountdown(std::string_view shown, const std::function<Interval()>& readInterval);

// How many ticks from now the countdown `shown` reaches zero and a pass runs (one tick a
// second): the time it shows, or a whole day when it stands at zero (a zero interval).
// Nothing for a text that is no such time, which runs no pass.
std::optional<int> SecondsToNextPass(std::string_view shown);

}  // namespace tavrel
