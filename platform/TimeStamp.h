#pragma once

#include <ctime>
#include <string>

namespace tavrel {

// The time of day as the dialogs stamp their messages: hours on a 24-hour clock,
// minutes and seconds, two digits each, joined by `separator`.
std::string FormatTimeStamp(const std::tm& time, const std::string& separator);

// The time separator of the user's regional settings (":" in most of them).
std::string LocaleTimeSeparator();

// The current local time of day, formatted with the locale's time separator.
std::string TimeStamp();

// The current local date and time.
std::tm LocalTimeNow();

}  // namespace tavrel
