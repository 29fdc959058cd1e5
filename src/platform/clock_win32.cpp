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
  return ReadingOf(local);
}

Clock& RealClock() {
  static LocalClock clock;
  return clock;
}

}  // namespace kv
