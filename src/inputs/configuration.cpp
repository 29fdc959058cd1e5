#include "inputs/configuration.h"

#include "inputs/text_line.h"
#include "platform/ascii_case.h"

namespace kv {

Configuration ReadConfiguration(Channels& files, std::string_view programDirectory) {
  files.Open(kRecordChannel, std::string(programDirectory) + "\\KORVANEL.CFG", OpenMode::kRead);
  Configuration config;
  TextLineReader reader(files, kRecordChannel);
  for (std::string& line : config.lines) line = reader.ReadTextLine();
  files.Close(kRecordChannel);
  MakeAsciiUpper(config.lines[0]);
  // Exactly "PCB" selects PCBoard; anything else, an empty line too, is Wildcat.
  const bool pcboard = config.lines[0] == DialectOf(BoardDialect::kPcBoard).typeName;
  config.dialect = pcboard ? BoardDialect::kPcBoard : BoardDialect::kWildcat;
  config.resetMacro = std::string(DialectOf(config.dialect).resetMacro);
  return config;
}

}  // namespace kv
