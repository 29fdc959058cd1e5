#include "view/board_detection.h"

#include "view/macro_reader.h"

namespace kv::view {

std::optional<BoardDialect> DetectBoard(std::string_view bytes) {
  std::string_view data = ShownPart(bytes);
  while (!data.empty()) {
    std::size_t lineLength = 0;
    while (lineLength < data.size() && LineEndLength(data.substr(lineLength)) == 0) ++lineLength;
    std::string_view line = data.substr(0, lineLength);
    while (StartsWithMacro(line, kClearScreenMacro)) line.remove_prefix(kClearScreenMacro.size());
    for (BoardDialect board : kBoardDialects) {
      if (StartsWithMacro(line, DialectOf(board).creditPrefix)) return board;
    }
    data.remove_prefix(lineLength);
    data.remove_prefix(LineEndLength(data));
  }
  return std::nullopt;
}

}  // namespace kv::view
