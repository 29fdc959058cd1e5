// The local clock of a POSIX system: clock_gettime, so libfaketime reaches it.
#include <ctime>

#include "platform/clock.h"

namespace kv {
namespace {

class LocalClock final : public Clock {
 public:
  ClockReading Now() override {
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local = {};
    time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    ClockReading reading = ReadingOf(local);
    reading.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return reading;
  }
};

}  // namespace

std::optional<ClockReading> LocalReadingOf(std::int64_t secondsSince1970) {
  const time_t seconds = static_cast<time_t>(secondsSince1970);
  struct tm local = {};
  if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return ReadingOf(local);
}

Clock& RealClock() {
  static LocalClock clock;
  return clock;
}

}  // namespace kv
