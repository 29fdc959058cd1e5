#include "door_listing.h"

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
  }
  return listing;
}

}  // namespace kv::setup
