#include "door_text.h"

#include "doordb/door_record.h"
#include "doordb/slot.h"
#include "doordb/usage_update.h"

namespace kv::setup {
namespace {

constexpr std::string_view kHeaderWords = "KORVANEL.DAT door database";
constexpr std::string_view kDeletedMarker = "DELETED";

std::string CountBytes(std::uint64_t doorCount) {
  return {static_cast<char>(doorCount / 100), static_cast<char>(doorCount % 100)};
}

std::string NeverUsed() {
  std::string usage(kLastUserBytes, ' ');
  for (unsigned char digit : EncodePopularity(0)) usage += static_cast<char>(digit);
  usage.append(4, '\0');  // hour, minute, month, day
  return usage;
}

}  // namespace

std::string HeaderSlot(std::uint64_t doorCount) {
  const std::string text = CountBytes(doorCount) + std::string(kHeaderWords);
  std::string slot{static_cast<char>(text.size()), '\0'};
  slot += text;
  slot.resize(kSlotBytes, '\0');
  return slot;
}

std::string WithDoorCount(std::string_view headerText, std::uint64_t doorCount) {
  std::string text(headerText);
  text.replace(0, 2, CountBytes(doorCount));
  return text;
}

std::string NewDoorText(std::string_view description) { return std::string(description) + NeverUsed(); }

std::string Redescribed(std::string_view oldText, std::string_view description) {
  if (oldText.size() != kDoorRecordText) return NewDoorText(description);
  return std::string(description) + std::string(oldText.substr(kDescriptionBytes));
}

std::string MarkedDeleted(std::string_view oldText) {
  std::string text(oldText);
  text.replace(0, kDeletedMarker.size(), kDeletedMarker);
  return text;
}

std::string UsageCleared(std::string_view oldText) {
  return std::string(oldText.substr(0, kDescriptionBytes)) + NeverUsed();
}

}  // namespace kv::setup
