/*
 * Builds a time stamp from the local clock and the separator of the regional settings, which each
 * platform reads in its own way. Where no separator can be found a colon stands in, so TimeStamp
 * always passes a non-empty one to FormatTimeStamp.
 */
#include "TimeStamp.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace tavrel {

std::string FormatTimeStamp(const std::tm& time, const std::string& separator) {
    std::string stamp;
    for (int part : {time.tm_hour, time.tm_min, time.tm_sec}) {
        if (!stamp.empty()) {
            stamp += separator;
        }
        // Two digits are written even for small values: 5 gives `05`.
        stamp += static_cast<char>('0' + part / 10 % 10);
        stamp += static_cast<char>('0' + part % 10);
    }
    return stamp;
}

#ifdef _WIN32
std::string LocaleTimeSeparator() {
    wchar_t wide[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, wide, 8);
    // The length counts the closing null, so 1 means an empty separator and 0 a failure.
    if (length <= 1) {
        return ":";
    }
    char narrow[32] = {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, narrow, sizeof narrow, nullptr, nullptr);
    return bytes > 0 ? std::string(narrow, bytes) : std::string(":");
}
#else
// The locale names no separator of its own, so it is read off its time format: the text
// between the hours and the minutes conversions, as in "%H.%M.%S".
std::string LocaleTimeSeparator() {
    const std::string format = nl_langinfo(T_FMT);
    const std::size_t hours = format.find_first_of("HIkl");
    if (hours == std::string::npos) {
        return ":";
    }
    // In `%H.%M.%S`, hours is 1 and minutes is 3, so the dot at index 2 is returned. `%T` has no
    // hour letter and falls back to the colon, as does `%H%M`, where nothing lies between.
    const std::size_t minutes = format.find('%', hours + 1);
    if (minutes == std::string::npos || minutes == hours + 1) {
        return ":";
    }
    return format.substr(hours + 1, minutes - hours - 1);
}
#endif

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platforms take these arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

std::string TimeStamp() {
    return FormatTimeStamp(LocalTimeNow(), LocaleTimeSeparator());
}

}  // namespace tavrel
