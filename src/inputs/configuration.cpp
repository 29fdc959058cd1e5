#include "inputs/configuration.h"

#include "inputs/text_line.h"
#include "platform/ascii_case.h"

namespace kv {

const DialectTable& DialectOf(BoardDialect dialect) {
  static const DialectTable kPcBoard = {"@X0F", "@MORE@", "@POFF@", "@X0C", "@X0B", "@X03",
                                        "Orvid Software", "10:23am"};
  static const DialectTable kWildcat = {"@0F@", "@PAUSE@", "@NOPAUSE@", "@0C@", "@0B@", "@03@",
                                        "ORVID SOFTWARE", "10.23am"};
  return dialect == BoardDialect::kPcBoard ? kPcBoard : kWildcat;
}

Configuration ReadConfiguration(Channels& files, std::string_view programDirectory) {
  files.Open(kRecordChannel, std::string(programDirectory) + "\\KORVANEL.CFG", OpenMode::kRead);
  Configuration config;
  TextLineReader reader(files, kRecordChannel);
  for (std::string& line : config.lines) line = reader.ReadTextLine();
  files.Close(kRecordChannel);
  MakeAsciiUpper(config.lines[0]);
  config.dialect = config.lines[0] == "PCB" ? BoardDialect::kPcBoard : BoardDialect::kWildcat;
  config.resetMacro = std::string(DialectOf(config.dialect).resetMacro);
  return config;
}

}  // namespace kv
