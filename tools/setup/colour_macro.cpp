#include "colour_macro.h"

#include "setup_error.h"

namespace kv::setup {
namespace {

// At most this much of a line is quoted: a colour line may be a megabyte long.
constexpr std::size_t kQuotedBytes = 16;

std::string Excerpt(std::string_view text) {
  return text.size() <= kQuotedBytes ? QuotedCp437(text) : QuotedCp437(text.substr(0, kQuotedBytes)) + "...";
}

}  // namespace

std::optional<std::string> ColourLineProblem(BoardDialect dialect, std::string_view line) {
  const std::string example = ColourMacro(dialect, 0, 0xB);
  const std::string board(DialectOf(dialect).name);
  std::size_t macros = 0;
  for (std::size_t pos = 0; pos < line.size(); pos += kColourMacroBytes, ++macros) {
    const std::string_view rest = line.substr(pos);
    if (ColourMacroAt(dialect, rest)) continue;
    const std::string column = std::to_string(pos + 1);
    if (ColourMacroAt(OtherDialect(dialect), rest)) {
      const std::string other(DialectOf(OtherDialect(dialect)).name);
      return QuotedCp437(rest.substr(0, kColourMacroBytes)) + " at column " + column + " is a " + other +
             " colour macro; " + board + " writes them as " + example;
    }
    return Excerpt(rest) + " at column " + column + " is not a " + board + " colour macro (such as " +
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
