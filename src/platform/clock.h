#pragma once
// The local clock, read with hundredths of a second, and the date and time texts.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace kv {

struct ClockReading {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() = 0;
};

// The local wall clock (libfaketime-aware, since it reads clock_gettime).
Clock& RealClock();

// The local date and time of a moment the file system gives in seconds since 1970 (a
// file's last change); nothing for a moment the system cannot place.
std::optional<ClockReading> LocalReadingOf(std::int64_t secondsSince1970);

// A broken-down local time as a reading (no hundredths); a leap second reads as :59.
ClockReading ReadingOf(const std::tm& local);

// The reading to the nearest second: 50 hundredths or more count as the next second,
// the carry running into minutes and hours. The last half second before midnight
// reads 23:59:59, so the time never leaves the day of its date.
ClockReading ToNearestSecond(const ClockReading& reading);

// "MM-DD-YYYY".
std::string DateText(const ClockReading& reading);
// "HH:MM:SS", to the nearest second.
std::string TimeText(const ClockReading& reading);

}  // namespace kv
