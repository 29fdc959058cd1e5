#pragma once
// A door record: 54 bytes of description, last user, popularity and access stamp.

#include <string>
#include <string_view>

namespace kv {

inline constexpr std::size_t kDoorRecordText = 54;
inline constexpr std::size_t kDescriptionBytes = 25;
inline constexpr std::size_t kLastUserBytes = 22;

// The display fields of one door.
struct DoorRecord {
  std::string description;     // 25 bytes as stored
  std::string lastUser;        // 22 bytes as stored
  std::string popularityText;  // decimal, no leading zeros
  std::string accessTime;      // "HH:MM"
  std::string accessDate;      // "MM-DD"
};

// A deleted door's text begins with "DELETED", in exactly these capitals.
bool IsDeleted(std::string_view text);

// Sets the five fields from a 54-byte door record text.
void DecodeDoorRecord(std::string_view text, DoorRecord& record);

}  // namespace kv
