// The whole menu pass over a fuzzed KORVANEL.DAT, with a fixed configuration. The menu file
// must hold exactly what the pass's order of effects gives for that database (composed here
// from the page layout's own lines), both on success and, as far as it got, on a failure;
// the database must be left as it was.
//
// The header's door count is kept to at most 1255 (its high digit byte folded to 0 or 1),
// so that one input runs in a millisecond or so; larger counts only list more of the same.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <string_view>

#include "doordb/database_format.h"
#include "doordb/door_record.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "fuzz_support.h"
#include "inputs/configuration.h"
#include "menu/menu_pass.h"
#include "menu/page_layout.h"
#include "files/channels.h"
#include "platform/clock.h"
#include "run/status_display.h"

namespace {

const kv::Configuration& FixedConfiguration() {
  static const kv::Configuration config = [] {
    kv::Configuration c;
    c.lines = {"PCB", kvfuzz::ScratchPath("doors.bbs"), "", "@X1F", "@X1E", "@X1D", "@X1C", "@X1B",
               "@X1A", "@X19", "@X18", "@X17", "@X16", "@X15", "@X14"};
    c.dialect = kv::BoardDialect::kPcBoard;
    return c;
  }();
  return config;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The slot's text by the format; code 59 for a length word above 54.
std::string ModelSlot(std::string_view file, std::uint64_t slot) {
  std::string bytes(56, '\0');
  const std::uint64_t at = (slot - 1) * 56;
  if (at < file.size()) {
    bytes.replace(0, std::min<std::uint64_t>(56, file.size() - at), file.substr(at, 56));
  }
  const std::size_t length = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  if (length > 54) kv::Fail(kv::code::kBadRecordLength);
  return bytes.substr(2, length);
}

struct Expected {
  int code = 0;           // 0: the pass completes
  bool written = false;   // the pass completed, so its menu replaced the old one
  std::string menu;
};

Expected ModelPass(std::string_view database, const kv::Configuration& config) {
  Expected expected;
  std::uint64_t doorCount = 0;
  try {
    doorCount = kv::ReadDoorCount(ModelSlot(database, 1));
  } catch (const kv::Failure& failure) {
    expected.code = failure.code;
    return expected;
  }
  const kv::PageLayout layout(config);
  std::string& out = expected.menu;
  out = "@CLS@";
  layout.WritePageHeader(out);
  kv::DoorRecord record;
  int rowsOnPage = 0;
  try {
    for (std::uint64_t door = 1;; ++door) {
      std::string text = ModelSlot(database, door + 1);
      // A short text is listed with blanks for its text fields and zeros for its numbers.
      if (text.size() < 47) text.resize(47, ' ');
      text.resize(54, '\0');
      kv::DecodeDoorRecord(text, record);
      if (door >= doorCount) break;
      if (kv::IsDeleted(text)) continue;
      if (rowsOnPage == 16) {
        rowsOnPage = 0;
        layout.WritePageBreak(out);
        layout.WritePageHeader(out);
      }
      layout.WriteDoorRow(out, door, record);
      if (++rowsOnPage == 16) layout.WriteTableBottom(out);
    }
  } catch (const kv::Failure& failure) {
    expected.code = failure.code;
    return expected;
  }
  if (rowsOnPage < 16) layout.WriteTableBottom(out);
  // Only a whole pass replaces the old menu.
  expected.written = true;
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string database(reinterpret_cast<const char*>(data), size);
  if (database.size() > 2) database[2] = static_cast<char>(database[2] & 1);

  const kv::Configuration& config = FixedConfiguration();
  const std::string& directory = kvfuzz::ScratchDirectory();
  static const std::string databasePath = kvfuzz::ScratchPath("KORVANEL.DAT");
  static const std::string stale = "an old menu that the pass must replace\r\n";
  kvfuzz::WriteScratchFile(databasePath, database);
  kvfuzz::WriteScratchFile(config.Line(2), stale);

  kvfuzz::DiscardingSink sink;
  std::unique_ptr<kv::Console> console = kv::MakePlainConsole(sink);
  kv::Spinner spinner(*console);
  kv::Channels files(kv::RealDisk());
  int code = 0;
  try {
    kv::GenerateMenu(files, config, directory, spinner, kv::RealClock());
    KVFUZZ_CHECK(!files.IsOpen(kv::kRecordChannel) && !files.IsOpen(kv::kMenuChannel));
  } catch (const kv::Failure& failure) {
    code = failure.code;
  }
  // The end of every run: what is still open is closed with its pending output written.
  KVFUZZ_CHECK(files.CloseAll() == 0);

  const Expected expected = ModelPass(database, config);
  KVFUZZ_CHECK(code == expected.code);
  KVFUZZ_CHECK(code == 0 || code == kv::code::kIllegalFunctionCall || code == kv::code::kBadRecordLength);
  KVFUZZ_CHECK(ReadWhole(config.Line(2)) == (expected.written ? expected.menu : stale));
  KVFUZZ_CHECK(!std::filesystem::exists(config.Line(2) + ".KVTMP"));
  KVFUZZ_CHECK(ReadWhole(databasePath) == database);
  return 0;
}
