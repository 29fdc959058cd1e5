#include "view/macro_reader.h"

#include <optional>
#include <utility>

namespace kv::view {
namespace {

constexpr char kEndOfFileMark = 0x1A;

class ScreenWriter {
 public:
  explicit ScreenWriter(BoardDialect board) {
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
  void BreakPage() { screen_.pages.push_back(Page{static_cast<int>(screen_.pages.size()) + 1, {}}); }

  MenuScreen Take() { return std::move(screen_); }

 private:
  MenuScreen screen_;
  std::optional<Colour> colour_;
};

}  // namespace

std::string_view ShownPart(std::string_view bytes) { return bytes.substr(0, bytes.find(kEndOfFileMark)); }

std::size_t LineEndLength(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '\r') return (text.size() > 1 && text[1] == '\n') ? 2 : 1;
  return text[0] == '\n' ? 1 : 0;
}

void ScanMenu(std::string_view bytes, BoardDialect board, MenuEvents& events) {
  const DialectTable& dialect = DialectOf(board);
  const std::string_view data = ShownPart(bytes);
  // The colours the board's codes change; a board that sets a whole colour with every
  // code (PCBoard, Wildcat) never looks at them.
  MacroColours colours{0, 7, 0};
  std::size_t pos = 0;
  while (pos < data.size()) {
    // Line ends belong to no code (but the one after a page break), so everything up to
    // the next byte a code can start with is text.
    std::size_t at = data.find_first_of(dialect.codeStarts, pos);
    if (at == std::string_view::npos) at = data.size();
    if (at > pos) events.Text(data.substr(pos, at - pos));
    if (at == data.size()) break;
    const std::string_view rest = data.substr(at);
    if (auto code = dialect.colourCodeAt(rest, colours)) {
      colours = *code;
      events.SetColour(Colour{code->background, code->foreground});
      pos = at + code->bytes;
    } else if (!dialect.pageBreakMacro.empty() && StartsWithMacro(rest, dialect.pageBreakMacro)) {
      // The macro stands on a line of its own; its line end belongs to the break.
      pos = at + dialect.pageBreakMacro.size();
      pos += LineEndLength(data.substr(pos));
      events.BreakPage();
    } else if (StartsWithMacro(rest, dialect.clearScreenMacro)) {
      pos = at + dialect.clearScreenMacro.size();
    } else if (!dialect.creditPrefix.empty() && StartsWithMacro(rest, dialect.creditPrefix)) {
      pos = at + dialect.creditPrefix.size();
    } else if (!dialect.filePauseOff.empty() && StartsWithMacro(rest, dialect.filePauseOff)) {
      pos = at + dialect.filePauseOff.size();
    } else if (const std::size_t hidden = dialect.hiddenCodeAt(rest)) {
      pos = at + hidden;
    } else {
      // Not a code this board knows: its first byte is text, and so is what follows it.
      events.Text(rest.substr(0, 1));
      pos = at + 1;
    }
  }
}

namespace {

class ScreenEvents final : public MenuEvents {
 public:
  explicit ScreenEvents(BoardDialect board) : screen_(board) {}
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

MenuScreen ReadMenu(std::string_view bytes, BoardDialect board) {
  ScreenEvents events(board);
  ScanMenu(bytes, board, events);
  return events.Take();
}

std::size_t CountPages(std::string_view bytes, BoardDialect board) {
  PageCounter counter;
  ScanMenu(bytes, board, counter);
  return counter.pages;
}

}  // namespace kv::view
