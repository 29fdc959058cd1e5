#include "platform/screen_console.h"

#include <chrono>

namespace kv {
namespace {

long MonotonicMs() {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void ScreenConsole::MoveCursor(int row, int column) {
  DrawPendingCell();
  row_ = ClampRow(row);
  column_ = ClampColumn(column);
  PutCursorMove(row_, column_);
}

void ScreenConsole::Overdraw(int row, int column, char byte) {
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

void ScreenConsole::Flush() {
  DrawPendingCell();
  if (held_) return;
  SendNow();
}

void ScreenConsole::Turning() {
  if (!pending_.noted || MonotonicMs() - lastFlushMs_ < 50) return;
  // Under a lock the spinner still turns where the screen takes the frame at once;
  // otherwise the cell stays pending and is tried again 50 ms later.
  if (held_ && !SendsUnderLock()) {
    lastFlushMs_ = MonotonicMs();
    return;
  }
  DrawPendingCell();
  SendNow();
}

void ScreenConsole::DrawPendingCell() {
  if (!pending_.noted) return;
  pending_.noted = false;
  PutCursorMove(pending_.row, pending_.column);
  PutCell(static_cast<unsigned char>(pending_.byte), pending_.foreground, pending_.background);
}

void ScreenConsole::SendNow() {
  Send();
  lastFlushMs_ = MonotonicMs();
}

}  // namespace kv
