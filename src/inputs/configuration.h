#pragma once
// KORVANEL.CFG read as a run reads it: its 15 lines (laid out in configuration_format.h),
// the board's dialect line 1 picks, and whether line 3 asks for real names.

#include <array>
#include <string>
#include <string_view>

#include "inputs/board_dialect.h"
#include "inputs/configuration_format.h"
#include "files/channels.h"

namespace kv {

using ConfigLines = std::array<std::string, kConfigLineCount>;  // [0] is line 1

struct Configuration {
  ConfigLines lines;
  BoardDialect dialect = BoardDialect::kWildcat;
  // Which name of a drop file that holds both goes in the menu.
  bool realNames = false;

  const std::string& Line(int number) const { return lines[number - 1]; }
  const std::string& Colour(ColourRole role) const { return Line(ColourLine(role)); }
};

// Reads the 15 lines from programDirectory + "\KORVANEL.CFG".
Configuration ReadConfiguration(Channels& files, std::string_view programDirectory);

}  // namespace kv
