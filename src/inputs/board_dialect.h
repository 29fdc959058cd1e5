#pragma once
// The boards Korvanel writes menus for, and everything that differs between them: the
// board type of KORVANEL.CFG, the codes of a menu file and the words of the credit lines.
// Korvanel writes its menu by this table, korvanel-setup writes and checks KORVANEL.CFG by
// it, and korvanel-view reads menu files by it. Nothing else asks which board it is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

enum class BoardDialect { kPcBoard, kWildcat, kAnsi, kMystic, kSynchronet, kWwiv };

inline constexpr BoardDialect kBoardDialects[] = {BoardDialect::kPcBoard,    BoardDialect::kWildcat,
                                                  BoardDialect::kAnsi,       BoardDialect::kMystic,
                                                  BoardDialect::kSynchronet, BoardDialect::kWwiv};

// PC colours 0 to 15 (blue-green-red order, as the console and the PCBoard macros number
// them); `bytes` is how long the code or macro they were read from is.
struct MacroColours {
  std::uint8_t background = 0;
  std::uint8_t foreground = 0;
  std::size_t bytes = 0;
};

struct DialectTable {
  std::string_view name{};                 // "PCBoard", "Wildcat", ... for people
  std::string_view typeName{};             // line 1 of KORVANEL.CFG, upper-cased
  std::string_view optionName{};           // the tools' --board value
  std::string_view pageBreakMacro{};       // own line after each full page; empty: no line at all
  std::string_view creditPrefix{};         // pause off, at the start of both credit lines; may be empty
  std::string_view resetMacro{};           // bright white on black, at the end of most lines
  std::string_view red{}, cyan{}, teal{};  // colour macros of the credit lines
  std::string_view makerName{};            // in the first credit line
  std::string_view compiledTime{};         // in the second
  std::string_view clearScreenMacro{};     // opens the menu file
  // Right after the screen clear, once: turns the board's own screen pausing off for the
  // rest of the file, so that only the page breaks pause; may be empty.
  std::string_view filePauseOff{};
  bool endsWithSauce = false;  // the menu ends with 0x1A and a SAUCE record
  // One or two bytes of a caller's name that the board would read as the start of a code;
  // the menu writes them as blanks, as it writes control bytes. The database keeps the name
  // whole.
  std::string_view callerCodeBytes{};
  // False where the board drops a code for a background of 8 to 15 without a colour.
  bool showsBrightBackgrounds = true;
  std::string_view codeStarts{};  // the bytes any code of the board starts with
  std::string_view colourForm{};  // how a colour macro is written, for people
  // The colour macro Korvanel writes for the colours (each taken modulo 16).
  std::string (*colourMacro)(int background, int foreground) = nullptr;
  // One whole colour macro of the board's own form at the front of text, one that sets
  // both colours whatever came before: what a colour line of KORVANEL.CFG should hold.
  std::optional<MacroColours> (*colourMacroAt)(std::string_view text) = nullptr;
  // One code of the board at the front of text that changes colours, applied to the
  // colours in effect: how the board reads a display file.
  std::optional<MacroColours> (*colourCodeAt)(std::string_view text, MacroColours current) = nullptr;
  // The length of a code at the front of text that the board acts on and does not show
  // (cursor moves and the like); 0 for none.
  std::size_t (*hiddenCodeAt)(std::string_view text) = nullptr;
};

const DialectTable& DialectOf(BoardDialect dialect);

// The dialect line 1 of KORVANEL.CFG selects, once upper-cased: exactly "PCB", "ANSI",
// "MYSTIC", "SYNCHRONET" or "WWIV"; anything else, an empty line too, is Wildcat.
BoardDialect DialectOfBoardType(std::string_view upperCasedLine);

// The dialect whose option name is exactly `name`.
std::optional<BoardDialect> DialectByOption(std::string_view name);
// Every option name, as "pcb, wildcat, ansi, mystic, synchronet or wwiv".
std::string DialectOptionNames(std::string_view lastJoin = " or ");

// The credit lines' words every board shares: "Korvanel v" + version + " - " + the board's
// maker name; then "Compiled 11-28-92 " + the board's time of day + " " + the maker.
inline constexpr std::string_view kCreditProgram = "Korvanel v";
inline constexpr std::string_view kCreditCompiled = "Compiled 11-28-92 ";
inline constexpr std::string_view kCreditMaker = "Orvid Software";

// Clears the caller's screen on PCBoard and Wildcat (other boards: the table's macro).
inline constexpr std::string_view kClearScreenMacro = "@CLS@";

// Whether text begins with the macro word; boards take the letters of a macro in either case.
bool StartsWithMacro(std::string_view text, std::string_view macro);

// A PCBoard or Wildcat colour macro sets background and foreground, PC colours 0 to 15 as
// one hexadecimal digit each: "@X" + background + foreground on PCBoard ("@X0B"), "@" +
// background + foreground + "@" on Wildcat ("@0B@"). The board takes the digits and the X
// in either case.
inline constexpr std::size_t kColourMacroBytes = 4;

// The colours of the dialect's colour macro at the front of text; nothing when none is there.
std::optional<MacroColours> ColourMacroAt(BoardDialect dialect, std::string_view text);

// The macro for the colours (each taken modulo 16), digits in capitals.
std::string ColourMacro(BoardDialect dialect, int background, int foreground);

// Whether the board, reading text code by code from light grey on black, is left with a
// background of 8 to 15 at its end: the colour line's text would be shown on it.
bool LeavesBrightBackground(BoardDialect dialect, std::string_view text);

// Whether two boards write and read their colours alike (ANSI and WWIV do).
bool SameColourCodes(BoardDialect a, BoardDialect b);

}  // namespace kv
