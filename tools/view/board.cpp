#include "view/board.h"

namespace kv::view {
namespace {

constexpr BoardMacros kPcBoardMacros{"PCBoard", "pcb", "@MORE@", "@POFF@"};
constexpr BoardMacros kWildcatMacros{"Wildcat", "wildcat", "@PAUSE@", "@NOPAUSE@"};

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const BoardMacros& MacrosOf(Board board) {
  return board == Board::kPcBoard ? kPcBoardMacros : kWildcatMacros;
}

bool StartsWithMacro(std::string_view text, std::string_view macro) {
  if (text.size() < macro.size()) return false;
  for (std::size_t i = 0; i < macro.size(); ++i) {
    if (AsciiUpper(text[i]) != AsciiUpper(macro[i])) return false;
  }
  return true;
}

}  // namespace kv::view
