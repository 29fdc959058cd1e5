// A fuzzed KORVANEL.DAT read slot by slot, forwards and backwards, through the channel with
// no read-ahead, with a small block whose size the input's length picks, and with the menu
// pass's large block; every slot checked against the file's bytes, every 54-byte text
// decoded and every field checked, the header's door count taken.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doordb/database_format.h"
#include "doordb/door_record.h"
#include "doordb/slot.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "fuzz_support.h"
#include "files/channels.h"

namespace {

// What slot n holds by the format: a length word and that many bytes, zeros past the end.
// Empty optional for a length word above 54.
std::optional<std::string> ModelSlot(std::string_view file, std::size_t slot) {
  std::string bytes(kv::kSlotBytes, '\0');
  const std::size_t at = (slot - 1) * kv::kSlotBytes;
  if (at < file.size()) bytes.replace(0, std::min(kv::kSlotBytes, file.size() - at), file.substr(at, kv::kSlotBytes));
  const std::size_t length = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  if (length > kv::kMaxRecordText) return std::nullopt;
  return bytes.substr(2, length);
}

std::string Decimal(std::uint64_t value) { return std::to_string(value); }

void CheckDecoded(const std::string& text, const kv::DoorRecord& record) {
  KVFUZZ_CHECK(record.description == text.substr(0, 25));
  KVFUZZ_CHECK(record.lastUser == text.substr(25, 22));
  const std::string popularity = kv::DigitText(text, {47, 3});
  KVFUZZ_CHECK(record.popularityText == Decimal(kv::DigitTextValue(popularity)));
  const std::string time = kv::DigitText(text, {50, 2});
  const std::string date = kv::DigitText(text, {52, 2});
  KVFUZZ_CHECK(record.accessTime == time.substr(0, 2) + ":" + time.substr(time.size() - 2));
  KVFUZZ_CHECK(record.accessDate == date.substr(0, 2) + "-" + date.substr(date.size() - 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  static const std::string path = kvfuzz::ScratchPath("KORVANEL.DAT");
  kvfuzz::WriteScratchFile(path, file);

  const std::size_t lastSlot = size / kv::kSlotBytes + 2;  // two slots past the end
  std::vector<std::optional<std::string>> expected(lastSlot + 1);
  for (std::size_t slot = 1; slot <= lastSlot; ++slot) expected[slot] = ModelSlot(file, slot);

  kv::DoorRecord record;
  const std::size_t readAheads[] = {0, size % 300 + 1, 256 * 1024};
  for (std::size_t readAhead : readAheads) {
    kv::Channels files(kv::RealDisk());
    files.Open(kv::kRecordChannel, path, kv::OpenMode::kRandom);
    files.SetReadAhead(kv::kRecordChannel, readAhead);
    KVFUZZ_CHECK(files.Length(kv::kRecordChannel) == size);
    for (int direction : {1, -1}) {
      for (std::size_t i = 1; i <= lastSlot; ++i) {
        const std::size_t slot = direction > 0 ? i : lastSlot + 1 - i;
        std::string text;
        try {
          kv::ReadSlot(files, kv::kRecordChannel, static_cast<std::int64_t>(slot), text);
        } catch (const kv::Failure& failure) {
          KVFUZZ_CHECK(failure.code == kv::code::kBadRecordLength);
          KVFUZZ_CHECK(!expected[slot].has_value());
          continue;
        }
        KVFUZZ_CHECK(expected[slot].has_value() && text == *expected[slot]);
        if (slot == 1) {
          try {
            const std::uint64_t count = kv::ReadDoorCount(text);
            KVFUZZ_CHECK(text.size() >= 2);
            KVFUZZ_CHECK(count == kv::DigitTextValue(kv::DigitText(text, {0, 2})));
            KVFUZZ_CHECK(count <= 255255);
          } catch (const kv::Failure& failure) {
            KVFUZZ_CHECK(failure.code == kv::code::kIllegalFunctionCall);
            KVFUZZ_CHECK(text.size() < 2);
          }
        }
        KVFUZZ_CHECK(kv::IsDeleted(text) == (text.size() >= 7 && text.compare(0, 7, "DELETED") == 0));
        if (text.size() == kv::kDoorRecordText) {
          kv::DecodeDoorRecord(text, record);
          CheckDecoded(text, record);
        }
      }
    }
    KVFUZZ_CHECK(files.CloseAll() == 0);
  }
  return 0;
}
