#include "inputs/configuration.h"

#include <algorithm>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/text_line.h"
#include "platform/ascii_case.h"
#include "files/run_files.h"

namespace kv {
namespace {

constexpr std::string_view kLineFeedEndsCause =
    "its line ends are line feeds alone, not CR LF; korvanel-setup config repairs them";

// Line 3, which the sysop otherwise leaves empty: "REAL NAMES" in any letter case, with
// blanks around it or not.
bool IsRealNamesLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  return EqualIgnoringAsciiCase(line, kRealNamesLine);
}

}  // namespace

Configuration ReadConfiguration(Channels& files, std::string_view programDirectory) {
  files.Open(kRecordChannel, ProgramFilePath(programDirectory, kConfigurationFileName), OpenMode::kRead);
  Configuration config;
  TextLineReader reader(files, kRecordChannel);
  for (std::string& line : config.lines) {
    try {
      line = reader.ReadTextLine();
    } catch (const Failure& failure) {
      // Lines that end with a line feed alone read as one: too few lines, because of the ends.
      const bool lineFeeds = std::any_of(config.lines.begin(), config.lines.end(),
                                         [](const std::string& read) { return read.find('\n') != std::string::npos; });
      if (failure.code != code::kInputPastEnd || !lineFeeds) throw;
      throw Failure{failure.code, std::string(kLineFeedEndsCause)};
    }
  }
  files.Close(kRecordChannel);
  MakeAsciiUpper(config.lines[kBoardTypeLine - 1]);
  // Exactly "PCB" selects PCBoard, and so on; anything else, an empty line too, is Wildcat.
  config.dialect = DialectOfBoardType(config.Line(kBoardTypeLine));
  config.realNames = IsRealNamesLine(config.Line(kNamesLine));
  return config;
}

}  // namespace kv
