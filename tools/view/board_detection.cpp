#include "view/board_detection.h"

#include "view/macro_reader.h"

namespace kv::view {

std::optional<Board> DetectBoard(std::string_view bytes) {
  constexpr std::string_view kClearScreen = "@CLS@";
  std::string_view data = ShownPart(bytes);
  while (!data.empty()) {
    std::size_t lineLength = 0;
    while (lineLength < data.size() && LineEndLength(data.substr(lineLength)) == 0) ++lineLength;
    std::string_view line = data.substr(0, lineLength);
    while (StartsWithMacro(line, kClearScreen)) line.remove_prefix(kClearScreen.size());
    for (Board board : {Board::kPcBoard, Board::kWildcat}) {
      if (StartsWithMacro(line, MacrosOf(board).pauseOff)) return board;
    }
    data.remove_prefix(lineLength);
    data.remove_prefix(LineEndLength(data));
  }
  return std::nullopt;
}

}  // namespace kv::view
