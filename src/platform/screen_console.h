#pragma once
// What the two screen drivers (a terminal, the Windows console) share: a cursor model of
// their own, kept without asking the screen anything, and the spinner's cell coalesced, so
// that what reaches the screen at each flush is its state, not every tick.

#include "platform/console.h"

namespace kv {

class ScreenConsole : public Console {
 public:
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return column_; }
  void MoveCursor(int row, int column) override;
  // Ticks only note the cell; it is drawn once, with the next output or flush. A cell in
  // the last column would move the cursor to the next row: drawn at once, as any text.
  void Overdraw(int row, int column, char byte) override;
  void Flush() override;
  // While the spinner turns, its latest state reaches the screen at most every 50 ms.
  void Turning() override;

 protected:
  explicit ScreenConsole(int rows) : rows_(rows < 1 ? 25 : rows) {}
  int RoomColumn() const override { return column_; }

  // Puts the noted cell into the output: the bytes MoveCursor, SetColour and Write would
  // have given for it; the cursor model already stands right of it.
  void DrawPendingCell();
  // The driver's own output: a cursor move, one cell in given colours, and sending what
  // was put out so far to the screen.
  virtual void PutCursorMove(int row, int column) = 0;
  virtual void PutCell(unsigned char byte, int foreground, int background) = 0;
  virtual void Send() = 0;
  // Whether a spinner frame may go out now although the run holds a lock: only when the
  // screen takes it at once.
  virtual bool SendsUnderLock() { return false; }

  int ClampRow(int row) const { return row < 1 ? 1 : (row > rows_ ? rows_ : row); }
  static int ClampColumn(int column) { return column < 1 ? 1 : (column > kScreenColumns ? kScreenColumns : column); }

  int rows_;
  int row_ = 1, column_ = 1;

 private:
  void SendNow();

  // The cell the spinner last drew, not yet put into the output.
  struct PendingCell {
    bool noted = false;
    int row = 1, column = 1;
    char byte = ' ';
    int foreground = 7, background = 0;
  };
  PendingCell pending_;
  long lastFlushMs_ = 0;
};

}  // namespace kv
