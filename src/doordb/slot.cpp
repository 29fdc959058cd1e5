#include "doordb/slot.h"

#include "errors/code_table.h"
#include "errors/failure.h"

namespace kv {

std::uint64_t SlotOffset(std::int64_t slotNumber) {
  if (slotNumber < 1) Fail(code::kBadRecordNumber);
  std::uint64_t offset = static_cast<std::uint64_t>(slotNumber - 1) * kSlotBytes;
  if (offset > 0xFFFFFFFFull) Fail(code::kBadRecordNumber);
  return offset;
}

void ReadSlot(Channels& files, int channel, std::int64_t slotNumber, std::string& text) {
  const std::uint64_t offset = SlotOffset(slotNumber);
  char slot[kSlotBytes];
  files.ReadAt(channel, offset, slot, kSlotBytes);
  const std::size_t length = static_cast<unsigned char>(slot[0]) | (static_cast<unsigned char>(slot[1]) << 8);
  if (length > kMaxRecordText) Fail(code::kBadRecordLength);
  text.assign(slot + 2, length);
}

std::string ReadSlot(Channels& files, int channel, std::int64_t slotNumber) {
  std::string text;
  ReadSlot(files, channel, slotNumber, text);
  return text;
}

void WriteSlot(Channels& files, int channel, std::int64_t slotNumber, std::string_view text) {
  if (text.size() > kMaxRecordText) Fail(code::kBadRecordLength);
  const std::uint64_t offset = SlotOffset(slotNumber);
  std::string bytes;
  bytes.reserve(2 + text.size());
  bytes += static_cast<char>(text.size() & 0xFF);
  bytes += static_cast<char>(text.size() >> 8);
  bytes.append(text);
  files.WriteAt(channel, offset, bytes);
}

}  // namespace kv
