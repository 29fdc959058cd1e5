// import's CSV reader over fuzzed files. It either refuses, naming the file and a line, or
// gives records whose lines count up from 1, each with a field; and the records written
// again as comma-separated values, every field in quotes, read back as the same fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "fuzz_support.h"
#include "setup_error.h"

namespace {

const std::string kName = "doors.csv";

std::vector<kv::setup::CsvRecord> Read(std::string_view text, bool* refused) {
  *refused = false;
  try {
    return kv::setup::ReadCsvRecords(text, kName);
  } catch (const kv::setup::SetupError& error) {
    KVFUZZ_CHECK(error.exitStatus == kv::setup::kExitProblem);
    KVFUZZ_CHECK(error.message.rfind(kName + ": line ", 0) == 0);
    *refused = true;
    return {};
  }
}

std::string Written(const std::vector<kv::setup::CsvRecord>& records) {
  std::string text;
  for (const kv::setup::CsvRecord& record : records) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      if (i > 0) text += ',';
      text += '"';
      for (char c : record.fields[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool refused = false;
  const std::vector<kv::setup::CsvRecord> records = Read(text, &refused);
  if (refused) return 0;
  std::size_t line = 0;
  for (const kv::setup::CsvRecord& record : records) {
    KVFUZZ_CHECK(record.line > line);
    KVFUZZ_CHECK(!record.fields.empty());
    line = record.line;
  }
  const std::vector<kv::setup::CsvRecord> again = Read(Written(records), &refused);
  KVFUZZ_CHECK(!refused);
  KVFUZZ_CHECK(again.size() == records.size());
  for (std::size_t r = 0; r < records.size(); ++r) KVFUZZ_CHECK(again[r].fields == records[r].fields);
  return 0;
}
