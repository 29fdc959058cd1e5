#pragma once
// The bytes of KORVANEL.DAT, for the program that records a use and lists the doors and for
// the tool that makes and mends the file alike.
//
// The file is a run of 56-byte slots numbered from 1: a little-endian length word, then a
// record text of 0 to 54 bytes; the rest of a slot is never written. Slot 1 is the header,
// whose first two bytes count the doors; door N lives in slot N + 1. Numbers inside a text
// are digit bytes: one base-100 digit a byte, most significant first. Field offsets count
// from 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "files/run_files.h"

namespace kv {

// --- Slots --------------------------------------------------------------------------------

inline constexpr std::size_t kSlotBytes = 56;
inline constexpr std::size_t kLengthWordBytes = 2;
inline constexpr std::size_t kMaxRecordText = kSlotBytes - kLengthWordBytes;

inline constexpr std::int64_t kHeaderSlot = 1;

// Door N lives in slot N + 1.
inline constexpr std::int64_t SlotOfDoor(std::int64_t door) { return door + kHeaderSlot; }

// The byte offset of a slot; code 63 for a slot below 1 or an offset past 32 bits. Inline:
// the menu pass takes one for every door.
inline std::uint64_t SlotOffset(std::int64_t slotNumber) {
  if (slotNumber < 1) Fail(code::kBadRecordNumber);
  const std::uint64_t offset = static_cast<std::uint64_t>(slotNumber - 1) * kSlotBytes;
  if (offset > 0xFFFFFFFFull) Fail(code::kBadRecordNumber);
  return offset;
}

// The slots a file of `fileLength` bytes reaches into, the last possibly cut short.
inline constexpr std::int64_t SlotsReachedBy(std::uint64_t fileLength) {
  return static_cast<std::int64_t>((fileLength + kSlotBytes - 1) / kSlotBytes);
}

// The length word at the start of a slot's bytes (which may say more than 54).
inline std::size_t LengthWordOf(const char* slot) {
  return static_cast<unsigned char>(slot[0]) | (static_cast<std::size_t>(static_cast<unsigned char>(slot[1])) << 8);
}

// Appends the length word of a record text of `length` bytes.
inline void AppendLengthWord(std::string& out, std::size_t length) {
  out += static_cast<char>(length & 0xFF);
  out += static_cast<char>(length >> 8);
}

// --- Digit bytes ----------------------------------------------------------------------------

// A digit byte holds 0 to 99; a larger byte still reads, as three decimal digits.
inline constexpr unsigned kMaxDigitByte = 99;
inline constexpr bool IsDigitByte(unsigned char byte) { return byte <= kMaxDigitByte; }

// A field of a record text: where it starts (from 0) and how many bytes it holds.
struct RecordField {
  std::size_t at;
  std::size_t size;
};

// Appends the decimal text of one digit byte: "07" for 7, "42", and three digits from 100 up.
void AppendDigitText(std::string& out, unsigned char byte);

// The digit text of a field's bytes; code 5 when the text does not reach the field's end.
std::string DigitText(std::string_view text, RecordField field);

// The value of a digit text (leading zeros ignored; empty is 0).
std::uint64_t DigitTextValue(std::string_view digitText);

// --- The header -----------------------------------------------------------------------------

inline constexpr RecordField kDoorCountField{0, 2};

// At most 9999 doors: the count is two digit bytes, C = 100 * high + low. The menu lists
// doors 1 to C - 1.
inline constexpr std::uint64_t kMaxDoorCount = 9999;

// The door count as the run reads it: the digit text of the count bytes as a number (bytes
// above 99 included); code 5 for a header text shorter than the count.
std::uint64_t ReadDoorCount(std::string_view headerText);

// Whether the header text holds both count bytes and both are digit bytes.
bool HasDigitDoorCount(std::string_view headerText);

// The header text with its count bytes replaced by those of `doorCount`.
std::string WithDoorCount(std::string_view headerText, std::uint64_t doorCount);

// The whole header slot of a new database: the count, the words naming the file, and zero
// bytes to the end of the slot, so even a database without doors is one full slot long (a
// shorter file is taken for a missing database).
std::string NewHeaderSlot(std::uint64_t doorCount);

// --- A door's record text -------------------------------------------------------------------

inline constexpr std::size_t kDoorRecordText = 54;
inline constexpr std::size_t kDescriptionBytes = 25;
inline constexpr std::size_t kLastUserBytes = 22;

inline constexpr RecordField kDescriptionField{0, kDescriptionBytes};
inline constexpr RecordField kLastUserField{kDescriptionBytes, kLastUserBytes};
inline constexpr RecordField kPopularityField{kDescriptionBytes + kLastUserBytes, 3};
// The access stamp: hour, minute, month and day, a digit byte each.
inline constexpr RecordField kStampField{kPopularityField.at + kPopularityField.size, 4};
inline constexpr RecordField kAccessTimeField{kStampField.at, 2};      // hour, minute
inline constexpr RecordField kAccessDateField{kStampField.at + 2, 2};  // month, day
static_assert(kStampField.at + kStampField.size == kDoorRecordText);

// One byte of the stamp and the values a real clock gives it.
struct StampPart {
  std::string_view name;
  std::size_t at;
  unsigned low, high;
};
inline constexpr std::array<StampPart, 4> kStampParts = {{
    {"hour", kStampField.at, 0, 23},
    {"minute", kStampField.at + 1, 0, 59},
    {"month", kStampField.at + 2, 1, 12},
    {"day", kStampField.at + 3, 1, 31},
}};

// The bytes of a field (as many as the text holds of it).
inline std::string_view FieldOf(std::string_view text, RecordField field) {
  return field.at < text.size() ? text.substr(field.at, field.size) : std::string_view();
}

// Three digit bytes for a count of 0 to 999999; code 5 for more.
inline constexpr double kMaxPopularity = 999999;
std::array<unsigned char, 3> EncodePopularity(double count);

// A deleted door's text begins with "DELETED", in exactly these capitals; the rest of the
// record stays as it was. (The tests are inline: the menu pass and list make one a door.)
inline constexpr std::string_view kDeletedMarker = "DELETED";
inline bool IsDeleted(std::string_view text) { return text.substr(0, kDeletedMarker.size()) == kDeletedMarker; }
std::string MarkedDeleted(std::string_view text);

// A door nobody has used yet: `description`, a blank last user, popularity 0 and a stamp of
// zeros. A full record whose stamp is all zeros is such a door.
std::string NeverUsedDoorText(std::string_view description);
inline bool IsNeverUsed(std::string_view doorText) {
  return FieldOf(doorText, kStampField) == std::string_view("\0\0\0\0", kStampField.size);
}

}  // namespace kv
