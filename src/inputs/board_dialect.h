#pragma once
// The two boards Korvanel writes menus for, and everything that differs between them: the
// board type of KORVANEL.CFG, the macros of a menu file and the words of the credit lines.
// Korvanel writes its menu by this table, korvanel-setup writes and checks KORVANEL.CFG by
// it, and korvanel-view reads menu files by it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

enum class BoardDialect { kPcBoard, kWildcat };

inline constexpr BoardDialect kBoardDialects[] = {BoardDialect::kPcBoard, BoardDialect::kWildcat};

struct DialectTable {
  std::string_view name;                   // "PCBoard" / "Wildcat", for people
  std::string_view typeName;               // "PCB" / "WILDCAT", line 1 of KORVANEL.CFG; only "PCB" selects PCBoard
  std::string_view optionName;             // "pcb" / "wildcat", the tools' --board value
  std::string_view pageBreakMacro;         // "@MORE@" / "@PAUSE@": the caller presses a key here
  std::string_view creditPrefix;           // "@POFF@" / "@NOPAUSE@": pause off; starts both credit lines
  std::string_view resetMacro{};           // "@X0F" / "@0F@": bright white on black
  std::string_view red{}, cyan{}, teal{};  // colour macros of the credit lines
  std::string_view makerName;              // in the first credit line
  std::string_view compiledTime;           // "10:23am" / "10.23am", in the second
};

const DialectTable& DialectOf(BoardDialect dialect);
BoardDialect OtherDialect(BoardDialect dialect);

// The dialect whose option name is exactly `name`.
std::optional<BoardDialect> DialectByOption(std::string_view name);

// Clears the caller's screen; both boards know it.
inline constexpr std::string_view kClearScreenMacro = "@CLS@";

// Whether text begins with the macro word; boards take the letters of a macro in either case.
bool StartsWithMacro(std::string_view text, std::string_view macro);

// A colour macro sets background and foreground, PC colours 0 to 15 as one hexadecimal digit
// each: "@X" + background + foreground on PCBoard ("@X0B"), "@" + background + foreground +
// "@" on Wildcat ("@0B@"). The board takes the digits and the X in either case.
inline constexpr std::size_t kColourMacroBytes = 4;

struct MacroColours {
  std::uint8_t background = 0;
  std::uint8_t foreground = 0;
};

// The colours of the dialect's colour macro at the front of text; nothing when none is there.
std::optional<MacroColours> ColourMacroAt(BoardDialect dialect, std::string_view text);

// The macro for the colours (each taken modulo 16), digits in capitals.
std::string ColourMacro(BoardDialect dialect, int background, int foreground);

}  // namespace kv
