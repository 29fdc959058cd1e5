#include "door_listing.h"

#include <cstdio>

#include "doordb/digits.h"
#include "doordb/door_record.h"
#include "platform/cp437.h"

namespace kv::setup {
namespace {

std::string Field(std::string_view text, std::size_t at, std::size_t size) {
  std::string utf8 = Cp437ToUtf8(at < text.size() ? text.substr(at, size) : std::string_view());
  utf8.erase(utf8.find_last_not_of(' ') + 1);
  return utf8;
}

}  // namespace

DoorListing ListingOf(std::int64_t door, std::string_view recordText) {
  DoorListing listing;
  listing.door = door;
  listing.deleted = IsDeleted(recordText);
  listing.description = Field(recordText, 0, kDescriptionBytes);
  listing.lastUser = Field(recordText, kDescriptionBytes, kLastUserBytes);
  listing.complete = recordText.size() == kDoorRecordText;
  if (!listing.complete) return listing;
  DoorRecord record;
  DecodeDoorRecord(recordText, record);
  listing.popularity = DigitTextValue(record.popularityText);
  if (recordText.substr(50) != std::string_view("\0\0\0\0", 4)) {
    listing.lastAccess = record.accessTime + " " + record.accessDate;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(recordText[at]); };
    listing.hour = byte(50);
    listing.minute = byte(51);
    listing.month = byte(52);
    listing.day = byte(53);
  }
  return listing;
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string IsoAccessTime(const DoorListing& door, std::time_t latest) {
  if (door.lastAccess.empty() || door.hour > 23 || door.minute > 59 || door.month < 1 || door.month > 12 ||
      door.day < 1 || door.day > 31) {
    return "";
  }
  const std::tm* now = std::localtime(&latest);
  if (now == nullptr) return "";
  int year = now->tm_year + 1900;
  const auto key = [](int month, int day, int hour, int minute) {
    return ((month * 100 + day) * 100 + hour) * 100 + minute;
  };
  if (key(door.month, door.day, door.hour, door.minute) > key(now->tm_mon + 1, now->tm_mday, now->tm_hour, now->tm_min)) {
    --year;
  }
  // The 29th of February: the leap year before.
  for (int tries = 0; door.day > DaysIn(door.month, year); ++tries, --year) {
    if (tries == 8) return "";  // a 30th of February, say
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", year, door.month, door.day, door.hour, door.minute);
  return text;
}

}  // namespace kv::setup
