#include "platform/clock.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct TimeCase {
  int hour, minute, second, hundredths;
  const char* expected;
};

TEST(ClockTexts, TimeRoundsToTheNearestSecondWithCarries) {
  const TimeCase cases[] = {
      {14, 5, 9, 0, "14:05:09"},
      {14, 5, 9, 49, "14:05:09"},
      {14, 5, 9, 50, "14:05:10"},
      {9, 5, 59, 50, "09:06:00"},
      {9, 59, 59, 99, "10:00:00"},
      {0, 0, 0, 0, "00:00:00"},
      {23, 59, 59, 49, "23:59:59"},
      // The last half second of the day stays in the day of its date text.
      {23, 59, 59, 50, "23:59:59"},
  };
  for (const TimeCase& c : cases) {
    ClockReading reading{1994, 3, 14, c.hour, c.minute, c.second, c.hundredths};
    EXPECT_EQ(TimeText(reading), c.expected) << c.hour << ":" << c.minute << ":" << c.second << "." << c.hundredths;
  }
}

TEST(ClockTexts, DateIsMonthDayYearWithLeadingZeros) {
  EXPECT_EQ(DateText({1994, 3, 14, 0, 0, 0, 0}), "03-14-1994");
  EXPECT_EQ(DateText({2026, 12, 3, 0, 0, 0, 0}), "12-03-2026");
  EXPECT_EQ(DateText({987, 1, 1, 0, 0, 0, 0}), "01-01-0987");
}

}  // namespace
}  // namespace kv
