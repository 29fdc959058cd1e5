#include <chrono>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/pc_palette.h"

namespace kv {
namespace {

long MonotonicMs() {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// For a terminal that cannot show UTF-8: ASCII look-alikes of the bytes Korvanel draws.
char AsciiLookAlike(unsigned char byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0xC4 || byte == 0xCD) return '-';
  if (byte == 0xB3 || byte == 0xBA) return '|';
  if (byte >= 0xB4 && byte <= 0xDA) return '+';
  if (byte == 0xFE || (byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF)) return '#';
  return '?';
}

class TerminalConsole final : public Console {
 public:
  TerminalConsole(ByteSink& sink, int rows, bool utf8)
      : sink_(sink), rows_(rows < 1 ? 25 : rows), utf8_(utf8) {}
  // The caller's shell gets its own colours back: Korvanel ends in 15 on 0 and would leave them.
  ~TerminalConsole() override {
    DrawPendingCell();
    buffer_ += "\x1b[0m";
    held_ = false;
    Flush();
  }

  void ClearScreen() override {
    DrawPendingCell();
    EmitColour();
    buffer_ += "\x1b[H\x1b[2J";
    row_ = column_ = 1;
  }
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return column_; }
  void MoveCursor(int row, int column) override {
    DrawPendingCell();
    row_ = ClampRow(row);
    column_ = ClampColumn(column);
    AppendCursorMove(row_, column_);
  }
  // Ticks only note the cell; it is drawn once, with the next output or flush. A cell in
  // the last column would move the cursor to the next row: drawn at once, as any text.
  void Overdraw(int row, int column, char byte) override {
    row = ClampRow(row);
    column = ClampColumn(column);
    if (column == kScreenColumns) {
      Console::Overdraw(row, column, byte);
      return;
    }
    if (pending_.noted && (pending_.row != row || pending_.column != column)) DrawPendingCell();
    pending_ = {true, row, column, byte, foreground_, background_};
    row_ = row;
    column_ = column + 1;
  }
  void Flush() override {
    DrawPendingCell();
    if (held_) return;
    Send();
  }
  // While the spinner turns, its latest state reaches the screen at most every 50 ms.
  void Turning() override {
    if (!pending_.noted || MonotonicMs() - lastFlushMs_ < 50) return;
    // Under a lock the spinner still turns, but only with what the terminal takes at once;
    // otherwise the cell stays pending and is tried again 50 ms later.
    if (held_ && (buffer_.size() > kHeldFrameBytes || !sink_.WritableNow())) {
      lastFlushMs_ = MonotonicMs();
      return;
    }
    DrawPendingCell();
    Send();
  }

 protected:
  void PutText(std::string_view text) override {
    DrawPendingCell();
    EmitColour();
    for (unsigned char byte : text) {
      AppendGlyph(byte);
      if (++column_ > kScreenColumns) LineEnd();
    }
  }
  void LineEnd() override {
    DrawPendingCell();
    buffer_ += "\r\n";  // on the bottom row the terminal scrolls, and so does our model
    column_ = 1;
    if (row_ < rows_) ++row_;
  }
  int RoomColumn() const override { return column_; }

 private:
  static constexpr std::size_t kHeldFrameBytes = 256;

  void Send() {
    if (!buffer_.empty()) sink_.Put(buffer_);
    buffer_.clear();
    lastFlushMs_ = MonotonicMs();
  }

  // The cell the spinner last drew, not yet put into the output.
  struct PendingCell {
    bool noted = false;
    int row = 1, column = 1;
    char byte = ' ';
    int foreground = 7, background = 0;
  };

  int ClampRow(int row) const { return row < 1 ? 1 : (row > rows_ ? rows_ : row); }
  static int ClampColumn(int column) { return column < 1 ? 1 : (column > kScreenColumns ? kScreenColumns : column); }

  void AppendCursorMove(int row, int column) {
    buffer_ += "\x1b[";
    buffer_ += std::to_string(row);
    buffer_ += ';';
    buffer_ += std::to_string(column);
    buffer_ += 'H';
  }

  void AppendGlyph(unsigned char byte) {
    if (utf8_) {
      AppendUtf8(buffer_, Cp437ToUnicode(byte));
    } else {
      buffer_ += AsciiLookAlike(byte);
    }
  }

  // The bytes MoveCursor, SetColour and Write would have given for the cell; the cursor
  // model already stands right of it.
  void DrawPendingCell() {
    if (!pending_.noted) return;
    pending_.noted = false;
    AppendCursorMove(pending_.row, pending_.column);
    EmitColour(pending_.foreground, pending_.background);
    AppendGlyph(static_cast<unsigned char>(pending_.byte));
  }

  void EmitColour() { EmitColour(foreground_, background_); }
  void EmitColour(int foreground, int background) {
    if (foreground == shownForeground_ && background == shownBackground_) return;
    buffer_ += "\x1b[0;";
    buffer_ += std::to_string(AnsiForeground(foreground));
    buffer_ += ';';
    buffer_ += std::to_string(AnsiBackground(background));
    buffer_ += 'm';
    shownForeground_ = foreground;
    shownBackground_ = background;
  }

  ByteSink& sink_;
  int rows_;
  bool utf8_;
  std::string buffer_;
  int row_ = 1, column_ = 1;
  int shownForeground_ = -1, shownBackground_ = -1;
  PendingCell pending_;
  long lastFlushMs_ = 0;
};

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole(ByteSink& sink, int rows, bool utf8) {
  return std::make_unique<TerminalConsole>(sink, rows, utf8);
}

}  // namespace kv
