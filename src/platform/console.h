#pragma once
// The text console: an 80-column screen whose cursor Korvanel tracks itself (it never
// asks the terminal anything: it reads nothing). Two drivers stand behind it: a terminal
// with colour control sequences, and plain bytes when standard output is redirected.
// The console never fails a run: output that cannot be written is dropped.

#include <memory>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int kScreenColumns = 80;

// The PC palette numbers Korvanel draws with, and the bullet that opens its status lines.
namespace colour {
inline constexpr int kBlack = 0, kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
                     kBrightWhite = 15;
}
inline constexpr std::string_view kBullet = "  \xFE";

// Where console bytes go. Write errors (a closed, full or broken output) are ignored.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(std::string_view bytes) = 0;
  // Whether a short write would go through at once, without waiting for a reader.
  virtual bool WritableNow() { return true; }
};

// How long the console may take nothing before the run stops writing to it: a pipe nobody
// reads or a terminal stopped for good must not keep the run from ending.
inline constexpr int kConsoleStallMs = 10'000;

// Writes to a file descriptor, ignoring EBADF, EPIPE, ENOSPC and friends. Where a write could
// wait for a reader (a pipe, a socket, a terminal), it waits at most kConsoleStallMs for the
// output to take anything; then every later write is dropped.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Put(std::string_view bytes) override;
  bool WritableNow() override;
  // Whether the descriptor is a terminal (asked once).
  bool IsTerminal();
  // Whether the output took nothing for kConsoleStallMs and is written to no more.
  bool Stalled() const { return stalled_; }

 private:
  void Classify();

  int fd_;
  int writeFd_ = -1;  // where the bytes are written: fd_, or a non-blocking opening of its own
  bool classified_ = false;
  bool terminal_ = false;
  bool mayWait_ = false;    // a write could wait for a reader
  bool pollFirst_ = false;  // no non-blocking opening: each write is asked for first
  bool stalled_ = false;
};

class Console {
 public:
  virtual ~Console() = default;

  virtual void ClearScreen() = 0;
  void SetColour(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
  }
  void SetForeground(int foreground) { SetColour(foreground, background_); }
  // Text longer than the room left on the row starts on a row of its own, unless the
  // cursor already stands at column 1.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  virtual void MoveCursor(int row, int column) = 0;

  // Draws `byte` over the cell at (row, column) in the current colours and leaves the
  // cursor right of it, as MoveCursor and Write would: the spinner. Redirected output gets
  // every such byte; a terminal draws only the last one at its next output, since what it
  // has to show is the screen's state, not every tick.
  virtual void Overdraw(int row, int column, char byte);

  // Output is buffered: Flush at every phase boundary and at the end; Turning while the
  // spinner turns, which a terminal driver uses to flush now and then.
  virtual void Flush() = 0;
  virtual void Turning() {}

  // The bytes this console shows `text` as, without colours: for a line that goes to
  // standard output past the console (the failure route's last line), filtered as all of
  // the console's own text is. Redirected output takes the bytes as they are.
  virtual std::string Shown(std::string_view text) const { return std::string(text); }

  // While the run holds a file lock, a stalled output (a pipe nobody reads, a terminal
  // stopped with XOFF) must not keep other nodes waiting: output is held back, and written
  // in the same order once the lock is let go.
  void Hold(bool held) {
    held_ = held;
    if (!held) Flush();
  }

 protected:
  virtual void PutText(std::string_view text) = 0;
  virtual void LineEnd() = 0;
  // The room the rule on long texts counts with.
  virtual int RoomColumn() const = 0;

  int foreground_ = 7;
  int background_ = 0;
  bool held_ = false;
};

// Redirected output: the console's bytes as they are, each line end as CR LF; colours,
// cursor moves and clearing put nothing into it.
std::unique_ptr<Console> MakePlainConsole(ByteSink& sink, std::size_t bufferBytes = 64 * 1024);

// A terminal of `rows` rows: ANSI/ECMA-48 sequences, code page 437 shown as UTF-8 when
// `utf8` is set (else as ASCII look-alikes), never a control byte passed through.
std::unique_ptr<Console> MakeTerminalConsole(ByteSink& sink, int rows, bool utf8);

// The console for this process: a terminal when standard output is one, plain otherwise.
std::unique_ptr<Console> MakeProcessConsole(FdSink& stdoutSink);

}  // namespace kv
