/*
 * Checks the text made from a given time, and the shape of the one made from the current time.
 */
#include "TimeStamp.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tavrel {
namespace {

TEST(TimeStamp, TwoDigitsEachOnA24HourClock) {
    std::tm time{};
    time.tm_hour = 7, time.tm_min = 5, time.tm_sec = 9;
    EXPECT_EQ(FormatTimeStamp(time, ":"), "07:05:09");
    time.tm_hour = 23, time.tm_min = 59, time.tm_sec = 0;
    EXPECT_EQ(FormatTimeStamp(time, "."), "23.59.00");
}

TEST(TimeStamp, SeparatorComesFromTheLocale) {
    // With the one-character separator of "C", 2+1+2+1+2 characters give the size 8 and separators
    // at 2 and 5.
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(LocaleTimeSeparator(), ":");
    const std::string now = TimeStamp();
    ASSERT_EQ(now.size(), 8u);
    EXPECT_EQ(now[2], ':');
    EXPECT_EQ(now[5], ':');
}

}  // namespace
}  // namespace tavrel
