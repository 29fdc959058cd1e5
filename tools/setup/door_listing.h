#pragma once
// One door as list shows it, in UTF-8, taken from its record text.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kv::setup {

struct DoorListing {
  std::int64_t door = 0;
  std::string description;  // UTF-8, trailing blanks removed
  std::string lastUser;     // UTF-8, trailing blanks removed
  bool complete = false;    // a full 54-byte record: popularity and stamp can be read
  std::uint64_t popularity = 0;
  std::string lastAccess;   // "HH:MM MM-DD" as the menu shows it; empty for a door never used
  int hour = 0, minute = 0, month = 0, day = 0;  // the stamp, when lastAccess is not empty
  bool deleted = false;
};

DoorListing ListingOf(std::int64_t door, std::string_view recordText);

// The stamp as an ISO 8601 local date and time, "1994-03-14T21:05". The stamp holds no
// year: it is the latest year that puts the stamp no later than `latest` (the database's
// last change, which no use can come after). Empty for a door never used or an impossible stamp.
std::string IsoAccessTime(const DoorListing& door, std::time_t latest);

}  // namespace kv::setup
