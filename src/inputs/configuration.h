#pragma once
// KORVANEL.CFG: 15 lines in the program directory. Line 1 picks the board's dialect,
// line 2 is the menu file's path, lines 4 to 15 are the menu's colour macros.

#include <array>
#include <string>
#include <string_view>

#include "platform/channels.h"

namespace kv {

inline constexpr int kConfigLineCount = 15;

using ConfigLines = std::array<std::string, kConfigLineCount>;  // [0] is line 1

enum class BoardDialect { kPcBoard, kWildcat };

// Everything that differs between the two boards.
struct DialectTable {
  std::string_view resetMacro;        // "@X0F" / "@0F@"
  std::string_view pageBreakMacro;    // "@MORE@" / "@PAUSE@"
  std::string_view creditPrefix;      // "@POFF@" / "@NOPAUSE@"
  std::string_view red, cyan, teal;   // colour macros of the credit lines
  std::string_view makerName;         // in the first credit line
  std::string_view compiledTime;      // "10:23am" / "10.23am"
};

const DialectTable& DialectOf(BoardDialect dialect);

struct Configuration {
  ConfigLines lines;
  BoardDialect dialect = BoardDialect::kWildcat;
  std::string resetMacro;

  const std::string& Line(int number) const { return lines[number - 1]; }
};

// Reads the 15 lines from programDirectory + "\KORVANEL.CFG".
Configuration ReadConfiguration(Channels& files, std::string_view programDirectory);

}  // namespace kv
