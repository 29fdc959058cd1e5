#include "colour_macro.h"

#include <utility>

#include "setup_error.h"

namespace kv::setup {
namespace {

// At most this much of a line is quoted: a colour line may be a megabyte long.
constexpr std::size_t kQuotedBytes = 16;

std::string Excerpt(std::string_view text) {
  return text.size() <= kQuotedBytes ? QuotedCp437(text) : QuotedCp437(text.substr(0, kQuotedBytes)) + "...";
}

// "an ANSI", "a PCBoard".
std::string Article(std::string_view name) {
  return !name.empty() && std::string_view("AEIOU").find(name[0]) != std::string_view::npos ? "an " : "a ";
}

// The boards' own macros are shown as they are; one with control bytes (ANSI's escape,
// Synchronet's Ctrl-A) quoted, so its escape shows.
std::string QuotedCp437IfControl(const std::string& macro) {
  for (unsigned char c : macro) {
    if (c < 0x20) return QuotedCp437(macro);
  }
  return macro;
}

// The first board other than `dialect` whose colour macro stands at the front of text.
std::optional<std::pair<BoardDialect, std::size_t>> OtherBoardsMacro(BoardDialect dialect, std::string_view text) {
  for (BoardDialect other : kBoardDialects) {
    if (other == dialect) continue;
    if (std::optional<MacroColours> macro = ColourMacroAt(other, text)) return std::pair{other, macro->bytes};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ColourLineProblem(BoardDialect dialect, std::string_view line) {
  const std::string example = QuotedCp437IfControl(ColourMacro(dialect, 0, 0xB));
  const std::string board(DialectOf(dialect).name);
  std::size_t macros = 0;
  for (std::size_t pos = 0; pos < line.size(); ++macros) {
    const std::string_view rest = line.substr(pos);
    if (std::optional<MacroColours> macro = ColourMacroAt(dialect, rest)) {
      pos += macro->bytes;
      continue;
    }
    const std::string column = std::to_string(pos + 1);
    if (std::optional<std::pair<BoardDialect, std::size_t>> other = OtherBoardsMacro(dialect, rest)) {
      const std::string otherName(DialectOf(other->first).name);
      return QuotedCp437(rest.substr(0, other->second)) + " at column " + column + " is " + Article(otherName) +
             otherName + " colour macro; " + board + " writes them as " + example;
    }
    return Excerpt(rest) + " at column " + column + " is not " + Article(board) + board + " colour macro (such as " +
           example + ") and would show on the menu as text";
  }
  if (macros == 0) {
    return "empty, so the menu shows this part in whatever colour came before it (write one " + board +
           " colour macro, such as " + example + ")";
  }
  if (macros > 1) {
    // The line is written before every field it colours, so each macro too many is
    // written once for every door on every page.
    return std::to_string(macros) +
           " colour macros where one is meant: Korvanel writes the whole line into the "
           "menu each time it uses the colour, so only the last one shows and the others only make the menu "
           "bigger (keep one, such as " +
           example + ")";
  }
  return std::nullopt;
}

}  // namespace kv::setup
