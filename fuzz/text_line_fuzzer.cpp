// ReadTextLine over a fuzzed file, read to its end. The first input byte picks the reading:
// bit 0 lets a lone line feed end a line (the text caller file), the other bits the size of
// the channel's read-ahead block, so lines and blocks end in every relation to each other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "fuzz_support.h"
#include "inputs/text_line.h"
#include "line_rules_model.h"
#include "files/channels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool lineFeedEndsLine = (data[0] & 1) != 0;
  const std::size_t readAhead = data[0] >> 1;  // 127: leave the channel's own block size
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);

  static const std::string path = kvfuzz::ScratchPath("text.dat");
  kvfuzz::WriteScratchFile(path, file);
  const std::vector<std::string> expected = kvfuzz::ModelLines(file, lineFeedEndsLine);

  kv::Channels files(kv::RealDisk());
  files.Open(kv::kRecordChannel, path, kv::OpenMode::kRead);
  if (readAhead != 127) files.SetReadAhead(kv::kRecordChannel, readAhead);
  kv::TextLineReader reader(files, kv::kRecordChannel);
  std::size_t read = 0;
  for (;;) {
    std::string line;
    try {
      line = reader.ReadTextLine(lineFeedEndsLine);
    } catch (const kv::Failure& failure) {
      KVFUZZ_CHECK(failure.code == kv::code::kInputPastEnd);
      break;
    }
    KVFUZZ_CHECK(read < expected.size());
    KVFUZZ_CHECK(line == expected[read]);
    ++read;
  }
  KVFUZZ_CHECK(read == expected.size());
  // Once the data has ended it stays ended.
  try {
    reader.ReadTextLine(lineFeedEndsLine);
    kvfuzz::Broken("a line after the end of the data");
  } catch (const kv::Failure& failure) {
    KVFUZZ_CHECK(failure.code == kv::code::kInputPastEnd);
  }
  KVFUZZ_CHECK(files.CloseAll() == 0);
  return 0;
}
