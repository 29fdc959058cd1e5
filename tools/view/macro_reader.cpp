#include "view/macro_reader.h"

#include <optional>
#include <utility>

namespace kv::view {
namespace {

constexpr char kEndOfFileMark = 0x1A;
constexpr std::string_view kClearScreen = "@CLS@";

std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// "@X" + background + foreground on PCBoard, "@" + background + foreground + "@" on Wildcat.
std::optional<Colour> ColourMacroAt(std::string_view text, Board board) {
  if (text.size() < 4 || text[0] != '@') return std::nullopt;
  std::string_view digits;
  if (board == Board::kPcBoard) {
    if (text[1] != 'X' && text[1] != 'x') return std::nullopt;
    digits = text.substr(2, 2);
  } else {
    if (text[3] != '@') return std::nullopt;
    digits = text.substr(1, 2);
  }
  auto background = HexDigit(digits[0]);
  auto foreground = HexDigit(digits[1]);
  if (!background || !foreground) return std::nullopt;
  return Colour{*background, *foreground};
}

constexpr std::size_t kColourMacroLength = 4;

class ScreenWriter {
 public:
  explicit ScreenWriter(Board board) {
    screen_.board = board;
    screen_.pages.push_back(Page{1, {}});
  }

  void Put(char byte) {
    auto& runs = screen_.pages.back().runs;
    if (runs.empty() || runs.back().colour != colour_) runs.push_back(TextRun{colour_, {}});
    runs.back().text += byte;
  }

  void SetColour(Colour colour) { colour_ = colour; }

  // The colour stays as it was: the board does not reset it at a page break.
  void BreakPage() {
    screen_.pages.push_back(Page{static_cast<int>(screen_.pages.size()) + 1, {}});
  }

  MenuScreen Take() { return std::move(screen_); }

 private:
  MenuScreen screen_;
  std::optional<Colour> colour_;
};

}  // namespace

std::string_view ShownPart(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kEndOfFileMark));
}

std::size_t LineEndLength(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '\r') return (text.size() > 1 && text[1] == '\n') ? 2 : 1;
  return text[0] == '\n' ? 1 : 0;
}

MenuScreen ReadMenu(std::string_view bytes, Board board) {
  const BoardMacros& macros = MacrosOf(board);
  const std::string_view data = ShownPart(bytes);
  ScreenWriter screen(board);

  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::string_view rest = data.substr(pos);
    if (std::size_t end = LineEndLength(rest)) {
      screen.Put('\n');
      pos += end;
    } else if (rest[0] != '@') {
      screen.Put(rest[0]);
      ++pos;
    } else if (auto colour = ColourMacroAt(rest, board)) {
      screen.SetColour(*colour);
      pos += kColourMacroLength;
    } else if (StartsWithMacro(rest, macros.pageBreak)) {
      // The macro stands on a line of its own; its line end belongs to the break.
      pos += macros.pageBreak.size();
      pos += LineEndLength(data.substr(pos));
      screen.BreakPage();
    } else if (StartsWithMacro(rest, kClearScreen)) {
      pos += kClearScreen.size();
    } else if (StartsWithMacro(rest, macros.pauseOff)) {
      pos += macros.pauseOff.size();
    } else {
      // Not a macro this board knows: the "@" is text, and so is what follows it.
      screen.Put('@');
      ++pos;
    }
  }
  return screen.Take();
}

}  // namespace kv::view
