#include "colour_macro.h"

#include "board_config.h"
#include "quoted.h"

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

}  // namespace

std::optional<std::string> ColourLineProblem(BoardDialect dialect, std::string_view line) {
  const std::string example = ColourMacro(dialect, 0, 0xB);
  for (std::size_t pos = 0; pos < line.size(); pos += kMacroBytes) {
    if (MacroAt(dialect, line, pos)) continue;
    const std::string column = std::to_string(pos + 1);
    if (MacroAt(Other(dialect), line, pos)) {
      return QuotedCp437(line.substr(pos, kMacroBytes)) + " at column " + column + " is a " +
             std::string(BoardDisplayName(Other(dialect))) + " colour macro; " +
             std::string(BoardDisplayName(dialect)) + " writes them as " + example;
    }
    return QuotedCp437(line.substr(pos)) + " at column " + column + " is not a " +
           std::string(BoardDisplayName(dialect)) + " colour macro (such as " + example +
           ") and would show on the menu as text";
  }
  return std::nullopt;
}

}  // namespace kv::setup
