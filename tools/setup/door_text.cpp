#include "door_text.h"

#include <cstdio>

#include "doordb/database_format.h"
#include "doordb/door_record.h"
#include "platform/cp437.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

// A text field as list shows it: UTF-8, trailing blanks removed.
std::string Field(std::string_view text, RecordField field) {
  std::string utf8 = Cp437ToUtf8(FieldOf(text, field));
  utf8.erase(utf8.find_last_not_of(' ') + 1);
  return utf8;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// UTF-8 read in an OEM code page other than 437 (850, 852, 866 ...) gives characters 437 may
// lack ("Café" read as 850 is "Caf├®"); in all of them the lead byte of an accented Latin
// letter, 0xC3, is "├".
bool LooksLikeUtf8ReadAsOem(std::string_view utf8) {
  constexpr std::string_view kLeadByteGlyph = "\u251C";
  for (std::size_t at = utf8.find(kLeadByteGlyph); at != std::string_view::npos;
       at = utf8.find(kLeadByteGlyph, at + 1)) {
    std::size_t next = at + kLeadByteGlyph.size();
    const std::optional<char32_t> after = NextUtf8(utf8, next);
    if (after && *after >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string DescriptionField(std::string_view utf8, DeletedMarker marker) {
  const std::string subject = "description " + Quoted(utf8);
  std::string stored;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> codePoint = NextUtf8(utf8, pos);
    ++characters;
    if (!codePoint) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(utf8[start]));
      Refuse(subject + ": byte " + byte + " at character " + std::to_string(characters) + " is not UTF-8");
    }
    // Control bytes would reach the callers' terminals raw from the menu file.
    if (IsControlCharacter(*codePoint)) {
      Refuse(subject + ": character " + std::to_string(characters) + " is a control character (" +
             CodePointName(*codePoint) + ")");
    }
    const std::optional<unsigned char> byte = UnicodeToCp437(*codePoint);
    if (!byte) {
      Refuse(subject + ": " + Quoted(utf8.substr(start, pos - start)) + " (" + CodePointName(*codePoint) +
             ") has no code page 437 byte" +
             (LooksLikeUtf8ReadAsOem(utf8) ? "; it looks like UTF-8 read in an OEM code page, as cmd.exe reads "
                                             "a .bat file saved in UTF-8: put chcp 65001 in the .bat before this line"
                                           : ""));
    }
    stored += static_cast<char>(*byte);
  }
  if (characters > kDescriptionBytes) {
    Refuse(subject + " is " + std::to_string(characters) + " characters long; a description holds at most " +
           std::to_string(kDescriptionBytes));
  }
  if (stored.find_first_not_of(' ') == std::string::npos) {
    Refuse(subject + " is " + (stored.empty() ? "empty" : "all blanks") +
           ": the menu would show the door as a blank row");
  }
  if (marker == DeletedMarker::kRefused && IsDeleted(stored)) {
    Refuse(subject + " starts with " + std::string(kDeletedMarker) +
           ", which marks a deleted door: the menu would not list it");
  }
  stored.resize(kDescriptionBytes, ' ');
  return stored;
}

std::optional<std::string> MisreadUtf8Meaning(std::string_view stored) {
  bool beyondAscii = false;
  for (std::size_t pos = 0; pos < stored.size();) {
    const std::optional<char32_t> codePoint = NextUtf8(stored, pos);
    if (!codePoint || !UnicodeToCp437(*codePoint)) return std::nullopt;
    beyondAscii = beyondAscii || *codePoint >= 0x80;
  }
  if (!beyondAscii) return std::nullopt;
  std::string meant(stored);
  meant.erase(meant.find_last_not_of(' ') + 1);
  return meant;
}

std::string Redescribed(std::string_view oldText, std::string_view description) {
  if (oldText.size() != kDoorRecordText) return NeverUsedDoorText(description);
  return std::string(description) + std::string(oldText.substr(kDescriptionBytes));
}

std::string UsageCleared(std::string_view oldText) { return NeverUsedDoorText(FieldOf(oldText, kDescriptionField)); }

DoorListing ListingOf(std::int64_t door, std::string_view recordText) {
  DoorListing listing;
  listing.door = door;
  listing.deleted = IsDeleted(recordText);
  listing.description = Field(recordText, kDescriptionField);
  listing.lastUser = Field(recordText, kLastUserField);
  listing.complete = recordText.size() == kDoorRecordText;
  if (!listing.complete) return listing;
  DoorRecord record;
  DecodeDoorRecord(recordText, record);
  listing.popularity = DigitTextValue(record.popularityText);
  if (!IsNeverUsed(recordText)) {
    listing.lastAccess = record.accessTime + " " + record.accessDate;
    for (std::size_t i = 0; i < kStampParts.size(); ++i) {
      listing.stamp[i] = static_cast<unsigned char>(recordText[kStampParts[i].at]);
    }
  }
  return listing;
}

std::string IsoAccessTime(const DoorListing& door, const std::optional<ClockReading>& latest) {
  if (door.lastAccess.empty()) return "";
  for (std::size_t i = 0; i < kStampParts.size(); ++i) {
    const int value = door.stamp[i];
    if (value < static_cast<int>(kStampParts[i].low) || value > static_cast<int>(kStampParts[i].high)) return "";
  }
  const auto [hour, minute, month, day] = door.stamp;
  if (!latest) return "";
  int year = latest->year;
  const auto key = [](int m, int d, int h, int mi) { return ((m * 100 + d) * 100 + h) * 100 + mi; };
  if (key(month, day, hour, minute) > key(latest->month, latest->day, latest->hour, latest->minute)) {
    --year;
  }
  // The 29th of February: the leap year before.
  for (int tries = 0; day > DaysIn(month, year); ++tries, --year) {
    if (tries == 8) return "";  // a 30th of February, say
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", year, month, day, hour, minute);
  return text;
}

}  // namespace kv::setup
