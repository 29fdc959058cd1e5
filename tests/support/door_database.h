#pragma once
// KORVANEL.DAT as the tests write it out by hand: an encoding of the file of their own,
// independent of src/doordb, so that the two check each other.

#include <array>
#include <string_view>
#include <vector>

#include "bytes.h"

namespace kv::support {

struct Door {
  Bytes description;  // padded with blanks to 25
  Bytes lastUser;     // padded with blanks to 22
  unsigned popularity = 0;
  int hour = 0, minute = 0, month = 1, day = 1;
};

// The 54-byte door record text.
Bytes DoorText(const Door& door);
// The same from raw bytes: description and last user filled with blanks, then the three
// popularity digit bytes and the four stamp bytes (hour, minute, month, day) as given.
Bytes DoorText(std::string_view description, std::string_view lastUser, std::array<int, 3> popularity,
               std::array<int, 4> stamp);
// A header text: the door count as two digit bytes, then the setup program's own bytes.
Bytes HeaderText(unsigned count, std::string_view rest = "KORVANEL DOOR DATABASE v1");
// The start of a slot: the little-endian length word and the text.
Bytes LengthAndText(std::string_view text);
// One whole 56-byte slot: length word, text, then `fill` to the end of the slot.
Bytes SlotBytes(std::string_view text, char fill = '\0');
// A database made of whole slots, texts[0] being the header.
Bytes Database(const std::vector<Bytes>& texts, char fill = '\0');
// A database with a header for `count` and the given doors in slots 2, 3, ...
Bytes Database(unsigned count, const std::vector<Door>& doors, char fill = '\0');
// `file` after writing `text` to slot `slot` (1-based): the length word and the text, nothing else.
Bytes WithSlot(Bytes file, unsigned slot, const Bytes& text);

}  // namespace kv::support
