#include "doordb/slot.h"

#include <cstring>

#include "errors/code_table.h"
#include "errors/failure.h"

namespace kv {
namespace {

[[gnu::noinline]] void AssignText(std::string& text, const char* bytes, std::size_t length) {
  text.assign(bytes, length);
}

void TakeText(const char* slot, std::string& text) {
  const std::size_t length = LengthWordOf(slot);
  if (length > kMaxRecordText) Fail(code::kBadRecordLength);
  const char* record = slot + kLengthWordBytes;
  // The menu pass reads slot after slot into one text, most of them full.
  if (length == kMaxRecordText && text.size() == kMaxRecordText) {
    std::memcpy(text.data(), record, kMaxRecordText);
  } else if (text.size() == length) {
    std::memcpy(text.data(), record, length);
  } else {
    AssignText(text, record, length);
  }
}

// Where the slot is not in the read-ahead block: read through a copy.
[[gnu::noinline]] void ReadSlotCopy(Channels& files, int channel, std::uint64_t offset, std::string& text) {
  char slot[kSlotBytes];
  files.ReadAt(channel, offset, slot, kSlotBytes);
  TakeText(slot, text);
}

}  // namespace

void ReadSlot(Channels& files, int channel, std::int64_t slotNumber, std::string& text) {
  const std::uint64_t offset = SlotOffset(slotNumber);
  if (const char* slot = files.Peek(channel, offset, kSlotBytes)) {
    TakeText(slot, text);
  } else {
    ReadSlotCopy(files, channel, offset, text);
  }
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
  bytes.reserve(kLengthWordBytes + text.size());
  AppendLengthWord(bytes, text.size());
  bytes.append(text);
  files.WriteAt(channel, offset, bytes);
}

}  // namespace kv
