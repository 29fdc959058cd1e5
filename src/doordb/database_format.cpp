#include "doordb/database_format.h"

namespace kv {
namespace {

// What the header says after the count, for whoever opens the file in an editor.
constexpr std::string_view kHeaderWords = "KORVANEL.DAT door database";

std::string DoorCountBytes(std::uint64_t doorCount) {
  return {static_cast<char>(doorCount / 100), static_cast<char>(doorCount % 100)};
}

}  // namespace

void AppendDigitText(std::string& out, unsigned char byte) {
  if (byte >= 100) out += static_cast<char>('0' + byte / 100);
  out += static_cast<char>('0' + byte / 10 % 10);
  out += static_cast<char>('0' + byte % 10);
}

std::string DigitText(std::string_view text, RecordField field) {
  if (field.at + field.size > text.size()) Fail(code::kIllegalFunctionCall);
  std::string digits;
  for (std::size_t at = field.at; at < field.at + field.size; ++at) {
    AppendDigitText(digits, static_cast<unsigned char>(text[at]));
  }
  return digits;
}

std::uint64_t DigitTextValue(std::string_view digitText) {
  std::uint64_t value = 0;
  for (char c : digitText) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

std::uint64_t ReadDoorCount(std::string_view headerText) {
  return DigitTextValue(DigitText(headerText, kDoorCountField));
}

bool HasDigitDoorCount(std::string_view headerText) {
  const std::string_view count = FieldOf(headerText, kDoorCountField);
  return count.size() == kDoorCountField.size && IsDigitByte(static_cast<unsigned char>(count[0])) &&
         IsDigitByte(static_cast<unsigned char>(count[1]));
}

std::string WithDoorCount(std::string_view headerText, std::uint64_t doorCount) {
  std::string text(headerText);
  text.replace(kDoorCountField.at, kDoorCountField.size, DoorCountBytes(doorCount));
  return text;
}

std::string NewHeaderSlot(std::uint64_t doorCount) {
  const std::string text = DoorCountBytes(doorCount) + std::string(kHeaderWords);
  std::string slot;
  AppendLengthWord(slot, text.size());
  slot += text;
  slot.resize(kSlotBytes, '\0');
  return slot;
}

std::array<unsigned char, 3> EncodePopularity(double count) {
  if (!(count >= 0) || count > kMaxPopularity) Fail(code::kIllegalFunctionCall);
  auto value = static_cast<std::uint32_t>(count);
  return {static_cast<unsigned char>(value / 10000), static_cast<unsigned char>(value / 100 % 100),
          static_cast<unsigned char>(value % 100)};
}

std::string MarkedDeleted(std::string_view text) {
  std::string marked(text);
  marked.replace(0, kDeletedMarker.size(), kDeletedMarker);
  return marked;
}

std::string NeverUsedDoorText(std::string_view description) {
  std::string text(description.substr(0, kDescriptionBytes));
  text.resize(kDescriptionBytes, ' ');
  text.append(kLastUserBytes, ' ');
  for (unsigned char digit : EncodePopularity(0)) text += static_cast<char>(digit);
  text.append(kStampField.size, '\0');
  return text;
}

}  // namespace kv
