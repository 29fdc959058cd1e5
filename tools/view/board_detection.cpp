#include "view/board_detection.h"

#include "view/macro_reader.h"

namespace kv::view {
namespace {

std::string_view WithoutScreenClears(std::string_view line) {
  for (bool cleared = true; cleared;) {
    cleared = false;
    for (BoardDialect board : kBoardDialects) {
      const std::string_view clear = DialectOf(board).clearScreenMacro;
      if (StartsWithMacro(line, clear)) {
        line.remove_prefix(clear.size());
        cleared = true;
      }
    }
  }
  return line;
}

bool StartsWithCreditLine(std::string_view line, const DialectTable& dialect) {
  // The first line has the board's pause-off once after the screen clear.
  if (!dialect.filePauseOff.empty() && StartsWithMacro(line, dialect.filePauseOff)) {
    line.remove_prefix(dialect.filePauseOff.size());
  }
  if (!StartsWithMacro(line, dialect.creditPrefix)) return false;
  line.remove_prefix(dialect.creditPrefix.size());
  if (!line.starts_with(dialect.red)) return false;
  return line.substr(dialect.red.size()).starts_with(kCreditProgram);
}

bool EndsWithSauce(std::string_view bytes) {
  constexpr std::size_t kRecord = 128;
  return bytes.size() > kRecord && bytes.substr(bytes.size() - kRecord, 7) == "SAUCE00";
}

// Each line of the shown part, screen clears at its start left out, until `decides` answers.
template <typename Decide>
std::optional<BoardDialect> FirstLineThat(std::string_view bytes, Decide decides) {
  std::string_view data = ShownPart(bytes);
  while (!data.empty()) {
    std::size_t lineLength = 0;
    while (lineLength < data.size() && LineEndLength(data.substr(lineLength)) == 0) ++lineLength;
    if (std::optional<BoardDialect> board = decides(WithoutScreenClears(data.substr(0, lineLength)))) return board;
    data.remove_prefix(lineLength);
    data.remove_prefix(LineEndLength(data));
  }
  return std::nullopt;
}

}  // namespace

std::optional<BoardDialect> DetectBoard(std::string_view bytes) {
  // Boards that write the same credit line (ANSI and WWIV) are told by the SAUCE record.
  const bool sauce = EndsWithSauce(bytes);
  const auto creditLine = [sauce](std::string_view line) -> std::optional<BoardDialect> {
    std::optional<BoardDialect> found;
    for (BoardDialect board : kBoardDialects) {
      if (!StartsWithCreditLine(line, DialectOf(board))) continue;
      if (!found || (DialectOf(board).endsWithSauce == sauce && DialectOf(*found).endsWithSauce != sauce)) {
        found = board;
      }
    }
    return found;
  };
  const auto pauseOff = [](std::string_view line) -> std::optional<BoardDialect> {
    for (BoardDialect board : kBoardDialects) {
      const std::string_view prefix = DialectOf(board).creditPrefix;
      if (!prefix.empty() && StartsWithMacro(line, prefix)) return board;
    }
    return std::nullopt;
  };
  if (std::optional<BoardDialect> board = FirstLineThat(bytes, creditLine)) return board;
  if (std::optional<BoardDialect> board = FirstLineThat(bytes, pauseOff)) return board;
  for (BoardDialect board : kBoardDialects) {
    if (DialectOf(board).endsWithSauce && EndsWithSauce(bytes)) return board;
  }
  return std::nullopt;
}

}  // namespace kv::view
