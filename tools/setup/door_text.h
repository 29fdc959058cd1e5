#pragma once
// A door's record text as korvanel-setup writes and shows it: the description typed in UTF-8
// and stored in code page 437, the changes the door commands make, and one door as list
// shows it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace kv::setup {

enum class DeletedMarker { kRefused, kKept };

// The 25 stored bytes for a description given in UTF-8, filled on the right with blanks.
// Refuses (naming the culprit) malformed UTF-8, control characters, characters that code
// page 437 has no byte for, more than 25 characters, an empty or blank text, which would
// make a blank row in the menu, and a text starting with DELETED, which would hide the
// door from the menu (unless kKept: the description of a door that is deleted).
std::string DescriptionField(std::string_view utf8, DeletedMarker marker = DeletedMarker::kRefused);

// What a stored description probably meant when it is UTF-8 read as code page 437 on its way
// in, as cmd.exe reads a batch file saved in UTF-8: "Caf├⌐" for "Café". That is, its bytes
// are themselves UTF-8 with at least one character beyond ASCII, every one of which code page
// 437 has (box and shade characters typed on purpose almost never are). Nothing otherwise.
std::optional<std::string> MisreadUtf8Meaning(std::string_view stored);

// The old record with a new description; a record that is not a full 54 bytes is rebuilt.
std::string Redescribed(std::string_view oldText, std::string_view description);

// The description kept, last user blank, popularity 0, stamp cleared.
std::string UsageCleared(std::string_view oldText);

struct DoorListing {
  std::int64_t door = 0;
  std::string description;  // UTF-8, trailing blanks removed
  std::string lastUser;     // UTF-8, trailing blanks removed
  bool complete = false;    // a full 54-byte record: popularity and stamp can be read
  std::uint64_t popularity = 0;
  std::string lastAccess;      // "HH:MM MM-DD" as the menu shows it; empty for a door never used
  std::array<int, 4> stamp{};  // hour, minute, month, day, when lastAccess is not empty
  bool deleted = false;
};

DoorListing ListingOf(std::int64_t door, std::string_view recordText);

// The stamp as an ISO 8601 local date and time, "1994-03-14T21:05". The stamp holds no
// year: it is the latest year that puts the stamp no later than `latest` (the database's
// last change, which no use can come after). Empty for a door never used or an impossible stamp.
std::string IsoAccessTime(const DoorListing& door, const std::optional<ClockReading>& latest);

}  // namespace kv::setup
