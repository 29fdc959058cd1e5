#include "board_config.h"

#include <array>

#include "errors/failure.h"
#include "files/tool_files.h"
#include "inputs/configuration_format.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Foreground colours of lines 4 to 15, one for each ColourRole in its order, all on black:
// a light blue frame, yellow headings, and a colour of its own for each column of the door rows.
constexpr std::array<int, kColourRoleCount> kForegrounds = {
    0x9,                      // frame
    0xE, 0xE, 0xE, 0xE, 0xE,  // headings
    0xF,                      // door number
    0xB,                      // description
    0xA,                      // last user
    0xD,                      // popularity
    0xC, 0xC,                 // access time and date
};

}  // namespace

std::string ConfigurationText(BoardDialect dialect, std::string_view menuPath) {
  constexpr std::string_view kLineEnd = "\r\n";
  std::string text;
  text.append(DialectOf(dialect).typeName).append(kLineEnd);
  text.append(menuPath).append(kLineEnd);
  text.append(kLineEnd);  // line 3: callers by their handles
  for (int foreground : kForegrounds) text.append(ColourMacro(dialect, 0, foreground)).append(kLineEnd);
  return text;
}

void ReplaceConfiguration(const BoardPaths& paths, const std::string& text) {
  try {
    ToolFile file(*paths.disk, paths.configuration, OpenMode::kReplace);
    file.Write(text);
    file.Close();
  } catch (const Failure& failure) {
    RefuseFileFailure(paths.configuration, "cannot write", failure.code);
  }
}

}  // namespace kv::setup
