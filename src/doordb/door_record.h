#pragma once
// A door record: 54 bytes of description, last user, popularity and access stamp.

#include <string>
#include <string_view>

#include "doordb/database_format.h"

namespace kv {

// The display fields of one door.
struct DoorRecord {
  std::string description;     // 25 bytes as stored
  std::string lastUser;        // 22 bytes as stored
  std::string popularityText;  // decimal, no leading zeros
  std::string accessTime;      // "HH:MM"
  std::string accessDate;      // "MM-DD"
};

// Sets the five fields from a 54-byte door record text.
void DecodeDoorRecord(std::string_view text, DoorRecord& record);

}  // namespace kv
