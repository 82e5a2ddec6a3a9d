#pragma once

#include <QDateTime>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "TimeStamp.h"

namespace tavrel::testing {

// The seconds an action spans: the clock is read before the action and again once it is
// done, so a time the action read is one of those seconds, however long it ran on a loaded
// machine and whichever second ticked in between.
class ClockSpan {
  public:
    // The texts `make` gives for each second of the span, from the start to now; `make`
    // takes the second as the system's time.
    template <typename Make>
    std::vector<std::string> Each(Make make) const {
        std::vector<std::string> texts;
        for (std::time_t second = from_, until = std::time(nullptr); second <= until; ++second) {
            texts.push_back(make(second));
        }
        return texts;
    }

  private:
    std::time_t from_ = std::time(nullptr);
};

// The time of day of `second` as the program stamps its messages (TimeStamp).
inline std::string StampAt(std::time_t second) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &second);
#else
    localtime_r(&second, &local);
#endif
    return FormatTimeStamp(local, LocaleTimeSeparator());
}

// The clock time `ahead` seconds after `second`, as the main window tells the next pass:
// with the date in front when that is another day than `second`'s, as it is near midnight.
inline std::string ClockTimeAfter(std::time_t second, int ahead) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
    const QDateTime then = now.addSecs(ahead);
    const std::string separator = LocaleTimeSeparator();
    const std::string time = then.toString("HH").toStdString() + separator +
                             then.toString("mm").toStdString() + separator +
                             then.toString("ss").toStdString();
    return then.date() == now.date() ? time
                                     : then.date().toString(Qt::ISODate).toStdString() + " " + time;
}

// Passes when `shown` is one of `expected`.
inline ::testing::AssertionResult OneOf(const std::string& shown,
                                        const std::vector<std::string>& expected) {
    for (const std::string& text : expected) {
        if (shown == text) {
            return ::testing::AssertionSuccess();
        }
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "shown: \"" << shown << "\"\nexpected one of:";
    for (const std::string& text : expected) {
        failure << "\n  \"" << text << '"';
    }
    return failure;
}

}  // namespace tavrel::testing
