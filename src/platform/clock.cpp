#include "platform/clock.h"

namespace kv {
namespace {

void AppendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

}  // namespace

ClockReading ReadingOf(const std::tm& local) {
  ClockReading reading;
  reading.year = local.tm_year + 1900;
  reading.month = local.tm_mon + 1;
  reading.day = local.tm_mday;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  reading.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return reading;
}

std::string DateText(const ClockReading& reading) {
  std::string text;
  AppendTwoDigits(text, reading.month);
  text += '-';
  AppendTwoDigits(text, reading.day);
  text += '-';
  AppendTwoDigits(text, reading.year / 100);
  AppendTwoDigits(text, reading.year % 100);
  return text;
}

ClockReading ToNearestSecond(const ClockReading& reading) {
  ClockReading rounded = reading;
  rounded.hundredths = 0;
  if (reading.hundredths >= 50 && ++rounded.second == 60) {
    rounded.second = 0;
    if (++rounded.minute == 60) {
      rounded.minute = 0;
      if (++rounded.hour == 24) rounded.hour = 23, rounded.minute = 59, rounded.second = 59;
    }
  }
  return rounded;
}

std::string TimeText(const ClockReading& reading) {
  const ClockReading rounded = ToNearestSecond(reading);
  std::string text;
  AppendTwoDigits(text, rounded.hour);
  text += ':';
  AppendTwoDigits(text, rounded.minute);
  text += ':';
  AppendTwoDigits(text, rounded.second);
  return text;
}

}  // namespace kv
