// The whole menu pass over a fuzzed KORVANEL.DAT, with a fixed configuration. The menu file
// must hold exactly the menu the tests' own model gives for that database (tests/support's
// MenuModel, rows read from the bytes here, never the page layout or the record decoder under
// test), or, after a failure, the old menu untouched; the database must be left as it was.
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
#include <vector>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "fuzz_support.h"
#include "inputs/configuration.h"
#include "menu/menu_pass.h"
#include "files/channels.h"
#include "platform/clock.h"
#include "run/status_display.h"
#include "support/menu_model.h"

namespace {

const kv::Configuration& FixedConfiguration() {
  static const kv::Configuration config = [] {
    kv::Configuration c;
    c.lines = {"PCB",  kvfuzz::ScratchPath("doors.bbs"),
               "",     "@X1F",
               "@X1E", "@X1D",
               "@X1C", "@X1B",
               "@X1A", "@X19",
               "@X18", "@X17",
               "@X16", "@X15",
               "@X14"};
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

// A digit byte as the file's numbers spell it: two digits, three from 100 up.
std::string DigitText(char byte) {
  const unsigned value = static_cast<unsigned char>(byte);
  std::string text = std::to_string(value);
  return value < 10 ? "0" + text : text;
}

// "HH:MM" or "MM-DD": the first two and the last two digits of the two bytes' digit text.
std::string StampText(char first, char second, char separator) {
  const std::string digits = DigitText(first) + DigitText(second);
  return digits.substr(0, 2) + separator + digits.substr(digits.size() - 2);
}

// The row a door's record text shows; code 5 when its popularity is wider than its column.
kv::support::MenuRow ModelRow(unsigned door, std::string text) {
  // A short text is listed with blanks for its text fields and zeros for its numbers.
  if (text.size() < 47) text.resize(47, ' ');
  text.resize(54, '\0');
  kv::support::MenuRow row;
  row.number = door;
  row.description = text.substr(0, 25);
  row.lastUser = text.substr(25, 22);
  for (char& c : row.lastUser) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '@' || u < 0x20 || u == 0x7F) c = ' ';
  }
  std::string popularity = DigitText(text[47]) + DigitText(text[48]) + DigitText(text[49]);
  popularity.erase(0, std::min(popularity.find_first_not_of('0'), popularity.size() - 1));
  if (popularity.size() > 6) kv::Fail(kv::code::kIllegalFunctionCall);
  row.popularity = popularity;
  row.time = StampText(text[50], text[51], ':');
  row.date = StampText(text[52], text[53], '-');
  return row;
}

struct Expected {
  int code = 0;          // 0: the pass completes
  bool written = false;  // the pass completed, so its menu replaced the old one
  std::string menu;
};

Expected ModelPass(std::string_view database, const kv::Configuration& config) {
  Expected expected;
  std::vector<kv::support::MenuRow> rows;
  try {
    const std::string header = ModelSlot(database, 1);
    if (header.size() < 2) kv::Fail(kv::code::kIllegalFunctionCall);
    const std::uint64_t doorCount = std::stoull(DigitText(header[0]) + DigitText(header[1]));
    // Door C, the count itself, is read (its length word checked) but not listed.
    for (unsigned door = 1;; ++door) {
      const std::string text = ModelSlot(database, door + 1);
      if (door >= doorCount) break;
      if (text.rfind("DELETED", 0) == 0) continue;
      rows.push_back(ModelRow(door, text));
    }
  } catch (const kv::Failure& failure) {
    expected.code = failure.code;
    return expected;
  }
  std::vector<kv::support::Bytes> lines(config.lines.begin(), config.lines.end());
  expected.menu = kv::support::MenuModel(kv::support::Config::FromLines(lines)).Whole(rows);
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
