#include "colour_macro.h"

#include "board_config.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

constexpr std::size_t kMacroBytes = 4;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "@X" and two hexadecimal digits (PCBoard) or "@", two digits and "@" (Wildcat) at `pos`.
bool MacroAt(BoardDialect dialect, std::string_view line, std::size_t pos) {
  if (line.size() - pos < kMacroBytes || line[pos] != '@') return false;
  if (dialect == BoardDialect::kPcBoard) {
    return (line[pos + 1] == 'X' || line[pos + 1] == 'x') && IsHexDigit(line[pos + 2]) && IsHexDigit(line[pos + 3]);
  }
  return IsHexDigit(line[pos + 1]) && IsHexDigit(line[pos + 2]) && line[pos + 3] == '@';
}

BoardDialect Other(BoardDialect dialect) {
  return dialect == BoardDialect::kPcBoard ? BoardDialect::kWildcat : BoardDialect::kPcBoard;
}

// At most this much of a line is quoted: a colour line may be a megabyte long.
constexpr std::size_t kQuotedBytes = 16;

std::string Excerpt(std::string_view text) {
  return text.size() <= kQuotedBytes ? QuotedCp437(text) : QuotedCp437(text.substr(0, kQuotedBytes)) + "...";
}

}  // namespace

std::optional<std::string> ColourLineProblem(BoardDialect dialect, std::string_view line) {
  const std::string example = ColourMacro(dialect, 0, 0xB);
  const std::string board(BoardDisplayName(dialect));
  std::size_t macros = 0;
  for (std::size_t pos = 0; pos < line.size(); pos += kMacroBytes, ++macros) {
    if (MacroAt(dialect, line, pos)) continue;
    const std::string column = std::to_string(pos + 1);
    if (MacroAt(Other(dialect), line, pos)) {
      return QuotedCp437(line.substr(pos, kMacroBytes)) + " at column " + column + " is a " +
             std::string(BoardDisplayName(Other(dialect))) + " colour macro; " + board + " writes them as " + example;
    }
    return Excerpt(line.substr(pos)) + " at column " + column + " is not a " + board + " colour macro (such as " +
           example + ") and would show on the menu as text";
  }
  if (macros == 0) {
    return "empty, so the menu shows this part in whatever colour came before it (write one " + board +
           " colour macro, such as " + example + ")";
  }
  if (macros > 1) {
    // The line is written before every field it colours, so each macro too many is
    // written once for every door on every page.
    return std::to_string(macros) + " colour macros where one is meant: Korvanel writes the whole line into the "
           "menu each time it uses the colour, so only the last one shows and the others only make the menu "
           "bigger (keep one, such as " + example + ")";
  }
  return std::nullopt;
}

}  // namespace kv::setup
