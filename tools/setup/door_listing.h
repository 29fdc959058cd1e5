#pragma once
// One door as list shows it, in UTF-8, taken from its record text.

#include <cstdint>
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
  bool deleted = false;
};

DoorListing ListingOf(std::int64_t door, std::string_view recordText);

}  // namespace kv::setup
