#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/pc_palette.h"
#include "platform/screen_console.h"

namespace kv {
namespace {

// For a terminal that cannot show UTF-8: ASCII look-alikes of the bytes Korvanel draws.
char AsciiLookAlike(unsigned char byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0xC4 || byte == 0xCD) return '-';
  if (byte == 0xB3 || byte == 0xBA) return '|';
  if (byte >= 0xB4 && byte <= 0xDA) return '+';
  if (byte == 0xFE || (byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF)) return '#';
  return '?';
}

class TerminalConsole final : public ScreenConsole {
 public:
  TerminalConsole(ByteSink& sink, int rows, bool utf8) : ScreenConsole(rows), sink_(sink), utf8_(utf8) {}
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

  void PutCursorMove(int row, int column) override {
    buffer_ += "\x1b[";
    buffer_ += std::to_string(row);
    buffer_ += ';';
    buffer_ += std::to_string(column);
    buffer_ += 'H';
  }

  void AppendGlyph(unsigned char byte) { AppendGlyphTo(buffer_, byte); }
  void AppendGlyphTo(std::string& out, unsigned char byte) const {
    if (utf8_) {
      AppendUtf8(out, Cp437ToUnicode(byte));
    } else {
      out += AsciiLookAlike(byte);
    }
  }
  std::string Shown(std::string_view text) const override {
    std::string out;
    for (unsigned char byte : text) AppendGlyphTo(out, byte);
    return out;
  }

  void PutCell(unsigned char byte, int foreground, int background) override {
    EmitColour(foreground, background);
    AppendGlyph(byte);
  }
  void Send() override {
    if (!buffer_.empty()) sink_.Put(buffer_);
    buffer_.clear();
  }
  // Under a lock, only a frame the terminal takes at once, without waiting for a reader.
  bool SendsUnderLock() override { return buffer_.size() <= kHeldFrameBytes && sink_.WritableNow(); }

 private:
  static constexpr std::size_t kHeldFrameBytes = 256;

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
  bool utf8_;
  std::string buffer_;
  int shownForeground_ = -1, shownBackground_ = -1;
};

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole(ByteSink& sink, int rows, bool utf8) {
  return std::make_unique<TerminalConsole>(sink, rows, utf8);
}

}  // namespace kv
