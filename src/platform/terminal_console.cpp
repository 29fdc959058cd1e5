#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"

namespace kv {
namespace {

// PC colour order differs from ANSI's: blue and red (and so cyan and brown) swap.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

long MonotonicMs() {
  struct timespec now = {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1'000'000L;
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
    buffer_ += "\x1b[0m";
    Flush();
  }

  void ClearScreen() override {
    EmitColour();
    buffer_ += "\x1b[H\x1b[2J";
    row_ = column_ = 1;
  }
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return column_; }
  void MoveCursor(int row, int column) override {
    row_ = row < 1 ? 1 : (row > rows_ ? rows_ : row);
    column_ = column < 1 ? 1 : (column > kScreenColumns ? kScreenColumns : column);
    buffer_ += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "H";
  }
  void Flush() override {
    if (held_) return;
    Send();
  }
  void Turning() override {
    if (MonotonicMs() - lastFlushMs_ < 50) return;
    // Under a lock the spinner still turns, but only what the terminal takes at once.
    if (held_ && (buffer_.size() > kHeldFrameBytes || !sink_.WritableNow())) return;
    Send();
  }

 protected:
  void PutText(std::string_view text) override {
    EmitColour();
    for (unsigned char byte : text) {
      if (utf8_) {
        AppendUtf8(buffer_, Cp437ToUnicode(byte));
      } else {
        buffer_ += AsciiLookAlike(byte);
      }
      if (++column_ > kScreenColumns) LineEnd();
    }
  }
  void LineEnd() override {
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

  void EmitColour() {
    if (foreground_ == shownForeground_ && background_ == shownBackground_) return;
    int fg = foreground_ & 15, bg = background_ & 15;
    buffer_ += "\x1b[0;";
    buffer_ += std::to_string((fg >= 8 ? 90 : 30) + kAnsiOfPc[fg & 7]);
    buffer_ += ';';
    buffer_ += std::to_string((bg >= 8 ? 100 : 40) + kAnsiOfPc[bg & 7]);
    buffer_ += 'm';
    shownForeground_ = foreground_;
    shownBackground_ = background_;
  }

  ByteSink& sink_;
  int rows_;
  bool utf8_;
  std::string buffer_;
  int row_ = 1, column_ = 1;
  int shownForeground_ = -1, shownBackground_ = -1;
  long lastFlushMs_ = 0;
};

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole(ByteSink& sink, int rows, bool utf8) {
  return std::make_unique<TerminalConsole>(sink, rows, utf8);
}

std::unique_ptr<Console> MakeProcessConsole(ByteSink& stdoutSink) {
  if (!::isatty(STDOUT_FILENO)) return MakePlainConsole(stdoutSink);
  struct winsize size = {};
  int rows = (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) ? size.ws_row : 25;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return MakeTerminalConsole(stdoutSink, rows, utf8);
}

}  // namespace kv
