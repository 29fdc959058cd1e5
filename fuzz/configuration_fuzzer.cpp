// ReadConfiguration over a fuzzed KORVANEL.CFG: the 15 lines the line rules give, line 1
// upper-cased, the dialect and reset macro it picks; code 62 and nothing else when the
// file holds fewer than 15 lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "fuzz_support.h"
#include "inputs/configuration.h"
#include "line_rules_model.h"
#include "files/channels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::string& directory = kvfuzz::ScratchDirectory();
  static const std::string path = kvfuzz::ScratchPath("KORVANEL.CFG");
  kvfuzz::WriteScratchFile(path, file);
  std::vector<std::string> expected = kvfuzz::ModelLines(file, /*lineFeedEndsLine=*/false);

  kv::Channels files(kv::RealDisk());
  kv::Configuration config;
  try {
    config = kv::ReadConfiguration(files, directory);
  } catch (const kv::Failure& failure) {
    KVFUZZ_CHECK(failure.code == kv::code::kInputPastEnd);
    KVFUZZ_CHECK(expected.size() < kv::kConfigLineCount);
    KVFUZZ_CHECK(files.CloseAll() == 0);
    return 0;
  }
  KVFUZZ_CHECK(files.CurrentPath() == directory + "\\KORVANEL.CFG");
  KVFUZZ_CHECK(expected.size() >= kv::kConfigLineCount);
  KVFUZZ_CHECK(!files.IsOpen(kv::kRecordChannel));
  for (char& c : expected[0]) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (int n = 1; n <= kv::kConfigLineCount; ++n) KVFUZZ_CHECK(config.Line(n) == expected[n - 1]);
  const bool pcboard = expected[0] == "PCB";
  KVFUZZ_CHECK((config.dialect == kv::BoardDialect::kPcBoard) == pcboard);
  const bool otherBoard =
      expected[0] == "ANSI" || expected[0] == "MYSTIC" || expected[0] == "SYNCHRONET" || expected[0] == "WWIV";
  KVFUZZ_CHECK((config.dialect == kv::BoardDialect::kWildcat) == (!pcboard && !otherBoard));
  if (!otherBoard) KVFUZZ_CHECK(kv::DialectOf(config.dialect).resetMacro == (pcboard ? "@X0F" : "@0F@"));
  return 0;
}
