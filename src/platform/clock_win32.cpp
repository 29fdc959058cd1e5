// The local clock of Windows: GetLocalTime, its milliseconds as hundredths.
#include <windows.h>

#include <ctime>

#include "platform/clock.h"

namespace kv {
namespace {

class LocalClock final : public Clock {
 public:
  ClockReading Now() override {
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    ClockReading reading;
    reading.year = local.wYear;
    reading.month = local.wMonth;
    reading.day = local.wDay;
    reading.hour = local.wHour;
    reading.minute = local.wMinute;
    reading.second = local.wSecond > 59 ? 59 : local.wSecond;
    reading.hundredths = local.wMilliseconds / 10;
    return reading;
  }
};

}  // namespace

std::optional<ClockReading> LocalReadingOf(std::int64_t secondsSince1970) {
  const __time64_t seconds = secondsSince1970;
  struct tm local = {};
  if (::_localtime64_s(&local, &seconds) != 0) return std::nullopt;
  ClockReading reading;
  reading.year = local.tm_year + 1900;
  reading.month = local.tm_mon + 1;
  reading.day = local.tm_mday;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  reading.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return reading;
}

Clock& RealClock() {
  static LocalClock clock;
  return clock;
}

}  // namespace kv
