#pragma once
// KORVANEL.CFG: 15 lines in the program directory. Line 1 picks the board's dialect,
// line 2 is the menu file's path, line 3 "REAL NAMES" lists callers by their real names,
// lines 4 to 15 are the menu's colour macros.

#include <array>
#include <string>
#include <string_view>

#include "inputs/board_dialect.h"
#include "files/channels.h"

namespace kv {

inline constexpr int kConfigLineCount = 15;

// Line 3 that lists callers by their real names (any letter case, blanks around it).
inline constexpr std::string_view kRealNamesLine = "REAL NAMES";

using ConfigLines = std::array<std::string, kConfigLineCount>;  // [0] is line 1

struct Configuration {
  ConfigLines lines;
  BoardDialect dialect = BoardDialect::kWildcat;
  // Which name of a drop file that holds both goes in the menu.
  bool realNames = false;

  const std::string& Line(int number) const { return lines[number - 1]; }
};

// Reads the 15 lines from programDirectory + "\KORVANEL.CFG".
Configuration ReadConfiguration(Channels& files, std::string_view programDirectory);

}  // namespace kv
