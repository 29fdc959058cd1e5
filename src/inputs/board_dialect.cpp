#include "inputs/board_dialect.h"

#include "platform/ascii_case.h"

namespace kv {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

struct MacroBytes {
  char bytes[kColourMacroBytes];
};

constexpr MacroBytes MacroFor(BoardDialect dialect, int background, int foreground) {
  const char bg = kHexDigits[background & 0xF];
  const char fg = kHexDigits[foreground & 0xF];
  if (dialect == BoardDialect::kPcBoard) return {{'@', 'X', bg, fg}};
  return {{'@', bg, fg, '@'}};
}

// The table's macros are worked out by the compiler, so a run spends nothing on them.
template <BoardDialect kDialect, int kBackground, int kForeground>
constexpr MacroBytes kMacro = MacroFor(kDialect, kBackground, kForeground);

template <BoardDialect kDialect, int kBackground, int kForeground>
constexpr std::string_view MacroText() {
  return {kMacro<kDialect, kBackground, kForeground>.bytes, kColourMacroBytes};
}

// The credit lines: light red, light cyan and cyan on black, closed by bright white.
template <BoardDialect kDialect>
constexpr DialectTable WithColours(DialectTable table) {
  table.resetMacro = MacroText<kDialect, 0, 0xF>();
  table.red = MacroText<kDialect, 0, 0xC>();
  table.cyan = MacroText<kDialect, 0, 0xB>();
  table.teal = MacroText<kDialect, 0, 0x3>();
  return table;
}

constexpr DialectTable kPcBoard = WithColours<BoardDialect::kPcBoard>({.name = "PCBoard",
                                                                       .typeName = "PCB",
                                                                       .optionName = "pcb",
                                                                       .pageBreakMacro = "@MORE@",
                                                                       .creditPrefix = "@POFF@",
                                                                       .makerName = "Orvid Software",
                                                                       .compiledTime = "10:23am"});
constexpr DialectTable kWildcat = WithColours<BoardDialect::kWildcat>({.name = "Wildcat",
                                                                       .typeName = "WILDCAT",
                                                                       .optionName = "wildcat",
                                                                       .pageBreakMacro = "@PAUSE@",
                                                                       .creditPrefix = "@NOPAUSE@",
                                                                       .makerName = "ORVID SOFTWARE",
                                                                       .compiledTime = "10.23am"});

std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace

const DialectTable& DialectOf(BoardDialect dialect) {
  return dialect == BoardDialect::kPcBoard ? kPcBoard : kWildcat;
}

BoardDialect OtherDialect(BoardDialect dialect) {
  return dialect == BoardDialect::kPcBoard ? BoardDialect::kWildcat : BoardDialect::kPcBoard;
}

std::optional<BoardDialect> DialectByOption(std::string_view name) {
  for (BoardDialect dialect : kBoardDialects) {
    if (name == DialectOf(dialect).optionName) return dialect;
  }
  return std::nullopt;
}

bool StartsWithMacro(std::string_view text, std::string_view macro) {
  return StartsWithIgnoringAsciiCase(text, macro);
}

std::optional<MacroColours> ColourMacroAt(BoardDialect dialect, std::string_view text) {
  if (text.size() < kColourMacroBytes || text[0] != '@') return std::nullopt;
  std::string_view digits;
  if (dialect == BoardDialect::kPcBoard) {
    if (AsciiUpper(text[1]) != 'X') return std::nullopt;
    digits = text.substr(2, 2);
  } else {
    if (text[3] != '@') return std::nullopt;
    digits = text.substr(1, 2);
  }
  const std::optional<std::uint8_t> background = HexDigit(digits[0]);
  const std::optional<std::uint8_t> foreground = HexDigit(digits[1]);
  if (!background || !foreground) return std::nullopt;
  return MacroColours{*background, *foreground};
}

std::string ColourMacro(BoardDialect dialect, int background, int foreground) {
  return std::string(MacroFor(dialect, background, foreground).bytes, kColourMacroBytes);
}

}  // namespace kv
