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

void ScanMenu(std::string_view bytes, Board board, MenuEvents& events) {
  const BoardMacros& macros = MacrosOf(board);
  const std::string_view data = ShownPart(bytes);
  std::size_t pos = 0;
  while (pos < data.size()) {
    // Line ends belong to no macro (but the one after a page break), so everything up to
    // the next "@" is text.
    std::size_t at = data.find('@', pos);
    if (at == std::string_view::npos) at = data.size();
    if (at > pos) events.Text(data.substr(pos, at - pos));
    if (at == data.size()) break;
    const std::string_view rest = data.substr(at);
    if (auto colour = ColourMacroAt(rest, board)) {
      events.SetColour(*colour);
      pos = at + kColourMacroLength;
    } else if (StartsWithMacro(rest, macros.pageBreak)) {
      // The macro stands on a line of its own; its line end belongs to the break.
      pos = at + macros.pageBreak.size();
      pos += LineEndLength(data.substr(pos));
      events.BreakPage();
    } else if (StartsWithMacro(rest, kClearScreen)) {
      pos = at + kClearScreen.size();
    } else if (StartsWithMacro(rest, macros.pauseOff)) {
      pos = at + macros.pauseOff.size();
    } else {
      // Not a macro this board knows: the "@" is text, and so is what follows it.
      events.Text(rest.substr(0, 1));
      pos = at + 1;
    }
  }
}

namespace {

class ScreenEvents final : public MenuEvents {
 public:
  explicit ScreenEvents(Board board) : screen_(board) {}
  void Text(std::string_view bytes) override {
    for (std::size_t pos = 0; pos < bytes.size();) {
      if (std::size_t end = LineEndLength(bytes.substr(pos))) {
        screen_.Put('\n');
        pos += end;
      } else {
        screen_.Put(bytes[pos++]);
      }
    }
  }
  void SetColour(Colour colour) override { screen_.SetColour(colour); }
  void BreakPage() override { screen_.BreakPage(); }
  MenuScreen Take() { return screen_.Take(); }

 private:
  ScreenWriter screen_;
};

class PageCounter final : public MenuEvents {
 public:
  void Text(std::string_view) override {}
  void SetColour(Colour) override {}
  void BreakPage() override { ++pages; }
  std::size_t pages = 1;
};

}  // namespace

MenuScreen ReadMenu(std::string_view bytes, Board board) {
  ScreenEvents events(board);
  ScanMenu(bytes, board, events);
  return events.Take();
}

std::size_t CountPages(std::string_view bytes, Board board) {
  PageCounter counter;
  ScanMenu(bytes, board, counter);
  return counter.pages;
}

}  // namespace kv::view
